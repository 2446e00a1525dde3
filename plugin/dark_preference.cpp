#include "plugin/dark_preference.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "plugin/plugin_data_folder.h"
#include "plugin/talvik_quorvel.h"

namespace
{

// {"dark": n} keeps an integer's lower 32 bits, truncates a floating-point number toward
// zero, and counts true as 1 and false as 0; anything else is an error.
int ThemeFromJson(const nlohmann::json& dark)
{
  if (dark.is_number_integer())
    return static_cast<int>(static_cast<uint32_t>(dark.get<uint64_t>()));
  if (dark.is_number_float())
  {
    const double value = std::trunc(dark.get<double>());
    // A number no int can hold is as unreadable as a text.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
      throw nlohmann::json::type_error::create(302, "\"dark\" is out of range", nullptr);
    return static_cast<int>(value);
  }
  if (dark.is_boolean())
    return dark.get<bool>() ? 1 : 0;
  throw nlohmann::json::type_error::create(302, "\"dark\" is not a number", nullptr);
}

} // namespace

std::string PreferencesFilePath()
{
  return PluginDataFolderPath() + "/preferences.json";
}

int ReadDarkPreference()
{
  EnsurePluginDataFolder();
  std::ifstream file(PreferencesFilePath());
  try
  {
    // A file that cannot be opened reads as empty input, which fails to parse.
    const nlohmann::json root = nlohmann::json::parse(file, nullptr, true, false);
    return ThemeFromJson(root.at("dark"));
  }
  catch (const nlohmann::json::exception&)
  {
    return kUiModeAutomatic;
  }
}

void TalvikQuorvel::WriteDarkPreference(int value)
{
  std::lock_guard<std::mutex> guard(pluginMutex);
  const nlohmann::json preferences = {{"dark", value}};
  // Never creates the folder: a removed folder stores nothing until it is made again.
  std::ofstream file(PreferencesFilePath(), std::ios::out | std::ios::trunc);
  if (file)
    file << preferences.dump();
}
