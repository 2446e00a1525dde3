/*
 * Makes a unique folder under the system temporary directory and points XDG_DATA_HOME at it, or at
 * a leaf inside it. The destructor restores the earlier value, or unsets the variable when there
 * was none, and removes the whole folder.
 */
#include "testing/temporary_data_home.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace talvik::testing
{

TemporaryDataHome::TemporaryDataHome(const std::string& leafName)
{
  std::string pattern = (std::filesystem::temp_directory_path() / "talvik-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder");
  mRoot = pattern;
  // With a leaf name, the root stays the folder that is removed, so the leaf goes with its parent.
  mDataHome = leafName.empty() ? mRoot : mRoot / leafName;
  std::filesystem::create_directories(mDataHome);

  if (const char* previous = std::getenv("XDG_DATA_HOME"))
    mPrevious = previous;
  setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
}

TemporaryDataHome::~TemporaryDataHome()
{
  if (mPrevious)
    setenv("XDG_DATA_HOME", mPrevious->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(mRoot, ignored);
}

} // namespace talvik::testing
