#include "tools/render/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tools/render/render_failure.h"

namespace
{

// The new files a signal must remove; a slot holds its path while the file exists.
std::array<std::atomic<const char*>, 4> gNewFiles{};

int ClaimSignalSlot(const char* path)
{
  for (size_t slot = 0; slot < gNewFiles.size(); ++slot)
  {
    const char* empty = nullptr;
    if (gNewFiles[slot].compare_exchange_strong(empty, path))
      return static_cast<int>(slot);
  }
  return -1;
}

// The signals whose default action ends the process and that a user, a shell, a closed
// pipe or a timer sends to a running render.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM};

sigset_t EndingSignals()
{
  sigset_t signals;
  sigemptyset(&signals);
  for (int signalNumber : kEndingSignals)
    sigaddset(&signals, signalNumber);
  return signals;
}

extern "C" void RemoveNewFilesAndEnd(int signalNumber)
{
  for (auto& path : gNewFiles)
    if (const char* name = path.exchange(nullptr))
      unlink(name);
  // The signal is blocked until the handler returns; then its default action ends the
  // process, so the parent sees the signal as the cause.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Holds the ending signals off while a new file is made and claims its slot, so that no
// signal can end the process between the two and leave the file behind.
class EndingSignalsHeld
{
public:
  EndingSignalsHeld()
  {
    const sigset_t signals = EndingSignals();
    sigprocmask(SIG_BLOCK, &signals, &mPrevious);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &mPrevious, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
  sigset_t mPrevious{};
};

std::string FolderOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is followed, so the file it names is replaced and the link stays.
std::string ResolveLink(const std::string& path)
{
  struct stat link{};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
    return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

mode_t DefaultPermissions()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

} // namespace

std::string SystemReason(int error)
{
  return std::strerror(error);
}

ReplacingFile::ReplacingFile(const std::string& path)
  : mPath(path)
  , mTarget(ResolveLink(path))
{
  auto fail = [&](const std::string& what) { throw RenderFailure("cannot write " + mPath + ": " + what); };
  if (mPath.empty())
    fail("the name is empty");

  struct stat existing{};
  const bool exists = stat(mTarget.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode))
    fail("it is a folder");
  if (exists && !S_ISREG(existing.st_mode))
  {
    mDescriptor = open(mTarget.c_str(), O_WRONLY | O_CLOEXEC);
    if (mDescriptor < 0)
      fail(SystemReason(errno));
    return;
  }
  // As when writing it in place, a file the user may not write is not replaced.
  if (exists && access(mTarget.c_str(), W_OK) != 0)
    fail(SystemReason(errno));
  mPermissions = exists ? existing.st_mode & 07777 : DefaultPermissions();

  const std::string folder = FolderOf(mTarget);
  std::string pattern = folder + "/." + NameOf(mTarget) + ".partial-XXXXXX";
  const EndingSignalsHeld held;
  mDescriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (mDescriptor < 0)
    fail("cannot make a file in " + folder + ": " + SystemReason(errno));
  mTemporaryPath = std::move(pattern);
  mSignalSlot = ClaimSignalSlot(mTemporaryPath.c_str());
}

ReplacingFile::~ReplacingFile()
{
  Discard();
}

void ReplacingFile::Discard()
{
  if (mDescriptor >= 0)
    close(mDescriptor);
  mDescriptor = -1;
  // Removed before its slot is given up, so that a signal in between cannot leave it.
  if (!mTemporaryPath.empty())
    unlink(mTemporaryPath.c_str());
  if (mSignalSlot >= 0)
    gNewFiles[static_cast<size_t>(mSignalSlot)].store(nullptr);
  mSignalSlot = -1;
  mTemporaryPath.clear();
}

void ReplacingFile::Commit()
{
  const bool direct = mTemporaryPath.empty();
  int failure = 0;
  if (!direct && (fsync(mDescriptor) != 0 || fchmod(mDescriptor, mPermissions) != 0))
    failure = errno;
  // Closing is the last chance to hear of a failed write.
  if (close(mDescriptor) != 0 && failure == 0)
    failure = errno;
  mDescriptor = -1;
  if (failure == 0 && !direct && rename(mTemporaryPath.c_str(), mTarget.c_str()) != 0)
    failure = errno;
  if (failure != 0)
  {
    Discard();
    throw RenderFailure("cannot write " + mPath + ": " + SystemReason(failure));
  }
  if (direct)
    return;
  if (mSignalSlot >= 0)
    gNewFiles[static_cast<size_t>(mSignalSlot)].store(nullptr);
  mSignalSlot = -1;
  mTemporaryPath.clear();
  // Makes the rename itself durable; it has happened either way.
  const int folder = open(FolderOf(mTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0)
  {
    fsync(folder);
    close(folder);
  }
}

void ReplacingFile::RemoveNewFilesOnSignals()
{
  struct sigaction action{};
  action.sa_handler = RemoveNewFilesAndEnd;
  // One handler at a time: a second signal waits until the first has ended the process.
  action.sa_mask = EndingSignals();
  action.sa_flags = SA_RESTART;
  for (int signalNumber : kEndingSignals)
  {
    struct sigaction previous{};
    // A signal the render was started to ignore (nohup, a background job) stays ignored.
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    sigaction(signalNumber, &action, nullptr);
  }
}
