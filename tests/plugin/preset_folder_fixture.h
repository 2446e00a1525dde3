#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/temporary_data_home.h"
#include "tests/plugin/recording_plugin.h"
#include "testing/recording_web_view.h"

namespace talvik::testing
{

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFileBytes(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted, so that a test sees every file a save left behind.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline void SetValues(TalvikQuorvel& plugin, const ParameterValues& values)
{
  for (int i = 0; i < kParameterCount; ++i)
    plugin.GetParam(i)->Set(values[static_cast<size_t>(i)]);
}

// Every parameter away from its default.
inline constexpr ParameterValues kAlteredValues = {-3.7, 0.25, 1, 0.01, 0, 0, 2, 1, 1, 0, 33.3};

// A plug-in whose data folder lies in a fresh temporary data home, with a recording view
// attached.
class PresetFolderTest : public ::testing::Test
{
protected:
  PresetFolderTest() { plugin.AttachWebView(&view); }

  std::filesystem::path PresetFile(const std::string& name) const
  {
    return home.PluginFolder() / (name + ".fxp");
  }

  TemporaryDataHome home;
  RecordingPlugin plugin;
  RecordingWebView view;
};

} // namespace talvik::testing
