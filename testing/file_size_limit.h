#pragma once

#include <sys/resource.h>

#include <csignal>

namespace talvik::testing
{

// For as long as it lives, no file of the process grows beyond the given size and a write
// past it fails instead of ending the process, as on a full disk. It changes the whole
// process, so the tests using it get programs of their own.
class FileSizeLimit
{
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &mPrevious);
    rlimit lowered = mPrevious;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &mPrevious);
    std::signal(SIGXFSZ, mPreviousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit mPrevious{};
  void (*mPreviousHandler)(int) = nullptr;
};

} // namespace talvik::testing
