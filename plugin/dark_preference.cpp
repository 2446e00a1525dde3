#include "plugin/dark_preference.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/iplug/whole_file.h"
#include "plugin/plugin_data_folder.h"
#include "plugin/talvik_quorvel.h"

namespace
{

// Far beyond {"dark": n} with any members a later version might add.
constexpr int kMaxPreferencesBytes = 1024 * 1024;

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

std::optional<std::string> PreferencesFilePath()
{
  const std::optional<std::string> folder = PluginDataFolderPath();
  if (!folder)
    return std::nullopt;
  return *folder + "/preferences.json";
}

int ReadDarkPreference()
{
  EnsurePluginDataFolder();
  const std::optional<std::string> path = PreferencesFilePath();
  iplug::IByteChunk bytes;
  // What cannot be read (no file, a folder, a pipe, a device) reads as empty input,
  // which fails to parse.
  if (path)
    iplug::ReadWholeFile(*path, kMaxPreferencesBytes, bytes);
  try
  {
    const nlohmann::json root = nlohmann::json::parse(bytes.GetData(), bytes.GetData() + bytes.Size(), nullptr,
                                                      true, false);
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
  const std::optional<std::string> path = PreferencesFilePath();
  if (!path)
    return;
  const std::string text = nlohmann::json{{"dark", value}}.dump();
  iplug::IByteChunk bytes;
  bytes.PutBytes(text.data(), static_cast<int>(text.size()));
  // Never creates the folder: a removed folder stores nothing until it is made again. A
  // failed write leaves the earlier file as it was.
  iplug::ReplaceWholeFile(*path, bytes);
}
