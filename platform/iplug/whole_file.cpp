#include "platform/iplug/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

namespace iplug
{
namespace
{

// Closes the descriptor on every way out of a scope.
class FileDescriptor
{
public:
  explicit FileDescriptor(int descriptor) : mDescriptor(descriptor) {}
  ~FileDescriptor()
  {
    if (mDescriptor >= 0)
      close(mDescriptor);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return mDescriptor; }
  bool IsOpen() const { return mDescriptor >= 0; }
  // Closing is the last chance to hear of a failed write.
  bool Close()
  {
    const int descriptor = mDescriptor;
    mDescriptor = -1;
    return close(descriptor) == 0;
  }

private:
  int mDescriptor;
};

std::string FolderOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file in the folder under a hidden name that ends in random letters, so no
// listing by extension takes it for a finished file. Made with the user's default
// permissions, which mkstemp would narrow to the owner.
FileDescriptor CreateTemporaryFile(const std::string& folder, std::string& temporaryPath)
{
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device entropy;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt)
  {
    temporaryPath = folder + "/.replace-";
    for (int i = 0; i < 6; ++i)
      temporaryPath += kLetters[pick(entropy)];
    const int descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST)
      return FileDescriptor(descriptor);
  }
  return FileDescriptor(-1);
}

bool WriteAll(int descriptor, const uint8_t* bytes, size_t count)
{
  while (count > 0)
  {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself survive a power cut. It has happened either way, so a failure
// here changes nothing for the caller.
void SyncFolder(const std::string& folder)
{
  FileDescriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.IsOpen())
    fsync(descriptor.Get());
}

} // namespace

bool ReadWholeFile(const std::string& path, int maxBytes, IByteChunk& chunk)
{
  // Non-blocking, so that a pipe under the name cannot stall the caller; then only a
  // regular file is read, never a folder, pipe or device.
  FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status{};
  if (!descriptor.IsOpen() || fstat(descriptor.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[16384];
  for (;;)
  {
    const ssize_t count = read(descriptor.Get(), buffer, sizeof buffer);
    if (count == 0)
      break;
    if (count < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (bytes.size() + static_cast<size_t>(count) > static_cast<size_t>(maxBytes))
      return false;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

bool ReplaceWholeFile(const std::string& path, const IByteChunk& bytes)
{
  if (path.empty())
    return false;
  struct stat oldFile{};
  const bool hasOldFile = stat(path.c_str(), &oldFile) == 0;
  // As when truncating it in place, a file the user may not write is not replaced.
  if (hasOldFile && access(path.c_str(), W_OK) != 0)
    return false;

  const std::string folder = FolderOf(path);
  std::string temporaryPath;
  FileDescriptor temporary = CreateTemporaryFile(folder, temporaryPath);
  if (!temporary.IsOpen())
    return false;

  const mode_t permissions = oldFile.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
  bool complete = WriteAll(temporary.Get(), bytes.GetData(), static_cast<size_t>(bytes.Size())) &&
                  fsync(temporary.Get()) == 0 &&
                  (!hasOldFile || fchmod(temporary.Get(), permissions) == 0);
  complete = temporary.Close() && complete;
  if (!complete || rename(temporaryPath.c_str(), path.c_str()) != 0)
  {
    unlink(temporaryPath.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

} // namespace iplug
