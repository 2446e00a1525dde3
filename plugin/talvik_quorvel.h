#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dsp/circuit_channel.h"
#include "dsp/ostrel_vu.h"
#include "platform/iplug/oversampler/block_oversampler.h"
#include "plugin/parameter_index.h"

#if defined(IPLUG_FORMAT_AAX)
#include "platform/iplug/aax/iplug_aax.h"
using TalvikQuorvelBase = iplug::IPlugAAX;
#elif defined(IPLUG_FORMAT_VST3)
#include "platform/iplug/vst3/iplug_vst3.h"
using TalvikQuorvelBase = iplug::IPlugVST3;
#else
#error "Build the plug-in for one format: IPLUG_FORMAT_AAX or IPLUG_FORMAT_VST3"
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

  // Routes a stored parameter value into the audio path; the thread of the change,
  // lock-free. Indexes outside the table are ignored.
  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override;

  // The framework's reset notification: prepares the oversampler, the channel models,
  // the meter and the latency for the host rate, block size and "Oversampling" choice,
  // unless nothing of them changed. Set-up thread, or the audio thread from a block.
  void ReconfigureProcessing() override;
  // The latency of the "Oversampling" choice at the host rate; any thread, lock-free.
  int LatencyOfCurrentSettings() const override;

  // Audio thread; allocates nothing, takes no lock.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;

  // State as JSON behind a 32-bit length; the thread of the host's state call. Bytes
  // that are no JSON state are taken only as a whole binary parameter state of values in
  // range; anything else is refused whole (kStateRefused) and changes nothing.
  bool WriteStateChunk(iplug::IByteChunk& chunk) const override;
  int ReadStateChunk(const iplug::IByteChunk& chunk, int startPos) override;

  // The page: its values, information record and preset list after every load, the meter
  // on every tick, and its requests. User-interface thread.
  void HandleEditorOpened() override;
  void HandleIdle() override;
  bool HandleEditorMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override;
  // The information record and the user preset list as the page receives them.
  std::string PlugInfoJson() const;
  std::string UserPresetListJson() const;

#if defined(IPLUG_FORMAT_AAX)
  // Never null, the same object on every call; user-interface thread.
  iplug::IPlugAAXView_Interface* QueryAAXViewInterface() override;
  // The values a stored state holds, without applying them, for the host's comparison
  // with the active state.
  std::vector<std::optional<double>> ReadStoredParameterValues(const iplug::IByteChunk& chunk) const override;
#endif

  // The editor's start procedure: decodes the stored page and loads it into the browser
  // view as HTML text. User-interface thread.
  void LoadEditorPage();

  // User presets: files "<name>.fxp" in the data folder; user-interface thread.
  // Rebuilds the list from the folder, creating the folder when it is missing.
  void ScanUserPresets();
  const std::vector<std::string>& GetUserPresetList() const { return UserPresetList; }
  // The file of a preset; nothing for a name holding "/" or "\", or without a data folder.
  std::optional<std::string> UserPresetPath(const std::string& name) const;
  // Writes the current state under the name, under the plug-in's mutex.
  bool SaveUserPreset(const std::string& name);
  bool LoadUserPreset(const std::string& name);

  // The page's theme, a UiMode value; user-interface thread.
  int GetUiMode() const { return uiMode; }
  // Stores the theme in "preferences.json" under the plug-in's mutex, replacing the file
  // whole or leaving it as it was; user-interface thread.
  void WriteDarkPreference(int value);

  // What the audio path holds, for hosts' tools and tests; any thread.
  double InputGain() const { return inputGain.load(); }
  bool IsBypassed() const { return bypassed.load(); }
  double DryWet() const { return dryWet.load(); }
  bool OversamplingChangePending() const { return oversamplingChanged.load(); }
  // Read while no block or reconfiguration runs.
  int OversamplingMultiplier() const { return oversamplingMultiplier; }
  int PreparedSampleRate() const { return preparedSampleRate; }
  int PreparedBlockSize() const { return preparedBlockSize; }
  int ActiveChannelCount() const { return activeChannelCount; }
  const iplug::BlockOversampler& Oversampler() const { return oversampler; }
  const CircuitChannel& GetCircuitChannel(int channel) const { return circuitChannels.at(static_cast<size_t>(channel)); }
  const OstrelVU& LevelMeter() const { return levelMeter; }

private:
  static constexpr int kMaxChannels = 2;

  void DefineParameters();
  // The full reconfiguration, without the test whether anything changed.
  void PrepareProcessing();
  // The stored "Oversampling" choice, an OversamplingChoice value; any thread.
  int OversamplingChoice() const;
  // The oversampler's factor index for an "Oversampling" choice at a host rate.
  static int OversamplingFactorIndex(int choice, int hostRate);
  // One piece of a block, at most the prepared block size; the audio thread.
  void ProcessPiece(double** inputs, double** outputs, int nFrames);
  // The callback at the oversampled rate: the pedal on each channel, mixed with the dry
  // signal by "Dry / Wet"; nFrames is a run of consecutive slices of sliceFrames each.
  void ProcessOversampledBlock(double** inputs, double** outputs, int nFrames, int sliceFrames);

#if defined(IPLUG_FORMAT_AAX)
  iplug::IPlugAAXView_Interface aaxViewInterface;
#endif
  int activeChannelCount = 0;
  int preparedBlockSize = 0;
  int preparedSampleRate = 0;
  int oversamplingMultiplier = 1;
  std::atomic<bool> oversamplingChanged{true};
  // The choice the last reconfiguration prepared; none before the first.
  std::atomic<int> oversamplingChoiceInEffect{-1};
  std::atomic<bool> bypassed{false};
  std::atomic<double> inputGain{1.0};
  std::atomic<double> dryWet{1.0};
  std::vector<std::string> UserPresetList;
  // Orders this object's writes of "preferences.json" and of user preset files.
  std::mutex pluginMutex;
  iplug::BlockOversampler oversampler{iplug::kNone, kMaxChannels, kMaxChannels};
  int uiMode = 0;
  std::array<CircuitChannel, kMaxChannels> circuitChannels;
  OstrelVU levelMeter;
  // The inputs times the input gain, sized for the block size at reconfiguration.
  std::array<std::vector<double>, kMaxChannels> gainedInputs;
};
