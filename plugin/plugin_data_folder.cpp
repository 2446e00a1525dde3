/*
 * Finds the per-user data folder named after the plug-in and creates it when missing.
 */
#include "plugin/plugin_data_folder.h"

#include <sys/stat.h>

#include "platform/iplug/app_data_folder.h"
#include "plugin/plugin_identity.h"

std::optional<std::string> PluginDataFolderPath()
{
  return iplug::AppDataFolderPath(talvik::kPluginName);
}

void EnsurePluginDataFolder()
{
  const std::optional<std::string> path = PluginDataFolderPath();
  struct stat status{};
  // Anything at the path, even a file, counts as present and is left alone.
  if (path && stat(path->c_str(), &status) != 0)
    mkdir(path->c_str(), 0777);  // the process's file-creation mask applies
}
