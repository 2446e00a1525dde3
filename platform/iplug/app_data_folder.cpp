#include "platform/iplug/app_data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace iplug
{
namespace
{

std::string HomeFolder()
{
  if (const char* home = std::getenv("HOME"); home && *home)
    return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
    return entry->pw_dir;
  return "/tmp";
}

std::string DataHome()
{
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/')
    return dataHome;
  return HomeFolder() + "/.local/share";
}

} // namespace

std::string AppDataFolderPath(const std::string& name)
{
  std::string base = DataHome();
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  std::error_code ignored;
  std::filesystem::create_directories(base, ignored);
  return base + "/" + name;
}

} // namespace iplug
