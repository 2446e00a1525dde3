#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plugin/parameter_index.h"

#if defined(TALVIK_FORMAT_AAX)
#include "platform/iplug/aax/iplug_aax.h"
using TalvikQuorvelBase = iplug::IPlugAAX;
#elif defined(TALVIK_FORMAT_VST3)
#include "platform/iplug/vst3/iplug_vst3.h"
using TalvikQuorvelBase = iplug::IPlugVST3;
#else
#error "Build the plug-in for one format: TALVIK_FORMAT_AAX or TALVIK_FORMAT_VST3"
#endif

// The plug-in: one object per instance the host makes.
class TalvikQuorvel : public TalvikQuorvelBase
{
public:
  explicit TalvikQuorvel(const iplug::InstanceInfo& info);
  ~TalvikQuorvel() override;

  // Hooks that change nothing here.
  void HandleParentWindowResized(int width, int height) override;
  void HandleEditorClosed() override;
  void HandleEditorParameterChange(int paramIdx, iplug::EParamSource source) override;

  // State as JSON behind a 32-bit length; the thread of the host's state call.
  bool WriteStateChunk(iplug::IByteChunk& chunk) const override;
  int ReadStateChunk(const iplug::IByteChunk& chunk, int startPos) override;

#if defined(TALVIK_FORMAT_AAX)
  // Never null, the same object on every call; user-interface thread.
  iplug::IPlugAAXView_Interface* QueryAAXViewInterface() override;
#endif

  // User presets: files "<name>.fxp" in the data folder; user-interface thread.
  // Rebuilds the list from the folder, creating the folder when it is missing.
  void ScanUserPresets();
  const std::vector<std::string>& GetUserPresetList() const { return UserPresetList; }
  // The file of a preset; nothing for a name holding "/" or "\".
  std::optional<std::string> UserPresetPath(const std::string& name) const;
  // Writes the current state under the name, under the plug-in's mutex.
  bool SaveUserPreset(const std::string& name);
  bool LoadUserPreset(const std::string& name);

  // The page's theme, a UiMode value; user-interface thread.
  int GetUiMode() const { return uiMode; }
  // Stores the theme in "preferences.json" under the plug-in's mutex; user-interface thread.
  void WriteDarkPreference(int value);

private:
  void DefineParameters();

#if defined(TALVIK_FORMAT_AAX)
  iplug::IPlugAAXView_Interface aaxViewInterface;
#endif
  int activeChannelCount = 0;
  int preparedBlockSize = 0;
  int preparedSampleRate = 0;
  int oversamplingMultiplier = 1;
  std::atomic<bool> oversamplingChanged{true};
  std::atomic<bool> bypassed{false};
  std::atomic<double> inputGain{1.0};
  std::atomic<double> dryWet{1.0};
  std::vector<std::string> UserPresetList;
  // Orders this object's writes of "preferences.json" and of user preset files.
  std::mutex pluginMutex;
  int uiMode = 0;
};
