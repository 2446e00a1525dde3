// User presets: the listing, the paths and the save and load requests.
#include <dirent.h>

#include <string_view>

#include "plugin/plugin_data_folder.h"
#include "plugin/talvik_quorvel.h"

namespace
{

constexpr std::string_view kPresetExtension = ".fxp";

} // namespace

void TalvikQuorvel::ScanUserPresets()
{
  EnsurePluginDataFolder();
  UserPresetList.clear();
  const std::optional<std::string> folderPath = PluginDataFolderPath();
  DIR* folder = folderPath ? opendir(folderPath->c_str()) : nullptr;
  if (!folder)
    return;
  // Names only, in the listing's own order: whatever ends in the extension is offered.
  while (const dirent* entry = readdir(folder))
  {
    const std::string_view name = entry->d_name;
    if (name.ends_with(kPresetExtension))
      UserPresetList.emplace_back(name.substr(0, name.size() - kPresetExtension.size()));
  }
  closedir(folder);
}

std::optional<std::string> TalvikQuorvel::UserPresetPath(const std::string& name) const
{
  // A separator would reach outside the folder; a zero byte would end the path before
  // the extension.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return std::nullopt;
  const std::optional<std::string> folder = PluginDataFolderPath();
  if (!folder)
    return std::nullopt;
  return *folder + "/" + name + std::string(kPresetExtension);
}

bool TalvikQuorvel::SaveUserPreset(const std::string& name)
{
  const std::optional<std::string> path = UserPresetPath(name);
  if (!path)
    return false;
  std::lock_guard<std::mutex> guard(pluginMutex);
  return SavePresetFile(path->c_str());
}

bool TalvikQuorvel::LoadUserPreset(const std::string& name)
{
  const std::optional<std::string> path = UserPresetPath(name);
  if (!path)
    return false;
  return LoadPresetFile(path->c_str());
}
