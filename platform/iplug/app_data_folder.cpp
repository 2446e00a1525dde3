/*
 * Finds the per-user data folder. DataHome prefers an absolute $XDG_DATA_HOME, else HomeFolder
 * plus /.local/share. HomeFolder takes an absolute $HOME, else the password database's entry.
 */
#include "platform/iplug/app_data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace iplug
{
namespace
{

bool IsAbsolutePath(const char* path)
{
  return path && path[0] == '/';
}

std::optional<std::string> AccountHomeFolder()
{
  // sysconf can answer -1, hence the 1024 fallback. On ERANGE the buffer doubles (1024, 2048, and
  // so on) until it reaches 1 MiB, after which the error ends the search.
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(suggested > 0 ? suggested : 1024));
  // Entries longer than the suggested size exist; the buffer grows up to 1 MiB for them.
  for (;;)
  {
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20))
    {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || !found || !IsAbsolutePath(found->pw_dir))
      return std::nullopt;
    return std::string(found->pw_dir);
  }
}

std::optional<std::string> DataHome()
{
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); IsAbsolutePath(dataHome))
    return dataHome;
  if (const std::optional<std::string> home = HomeFolder())
    return *home + "/.local/share";
  return std::nullopt;
}

} // namespace

std::optional<std::string> HomeFolder()
{
  // A relative $HOME would put the data wherever the host happens to run.
  if (const char* home = std::getenv("HOME"); IsAbsolutePath(home))
    return home;
  return AccountHomeFolder();
}

std::optional<std::string> AppDataFolderPath(const std::string& name)
{
  std::optional<std::string> base = DataHome();
  if (!base)
    return std::nullopt;
  // Trailing slashes are trimmed down to a lone "/", which then gets no second separator: "/" and
  // "app" give "/app".
  while (base->size() > 1 && base->back() == '/')
    base->pop_back();
  std::error_code ignored;
  // Creation errors are ignored, so the path is returned even when the folder could not be made.
  std::filesystem::create_directories(*base, ignored);
  return *base + (base->back() == '/' ? "" : "/") + name;
}

} // namespace iplug
