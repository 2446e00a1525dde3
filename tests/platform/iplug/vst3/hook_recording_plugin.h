/*
 * A test plug-in with three parameters, a gain, a three-way mode and a switch, offered for mono or
 * stereo with matching input and output. It appends a Hook record for each parameter change, block
 * and reconfiguration, so a test can read the order of calls from hooks or from Kinds(). Through
 * an optional flag pointer, a test learns when the plug-in is destroyed.
 */
#pragma once

#include <vector>

#include "platform/iplug/vst3/iplug_vst3.h"

namespace talvik::testing
{

// A small plug-in on the VST 3 base that records the hooks the wrapper calls, in order.
// Its processing doubles every input sample, so it is told apart from a pass-through.
class HookRecordingPlugin : public iplug::IPlugVST3
{
public:
  enum ParameterIndex
  {
    kGain = 0,  // 0..10, step 0.1, not stepped
    kMode,      // "A", "B", "C"
    kSwitch,
    kParameterCount
  };

  struct Hook
  {
    enum Kind
    {
      kParameterChange,
      kBlock,
      kReset,
    };
    Kind kind;
    // Which fields matter depends on kind: index, source and offset for a parameter change, frames
    // for a block, rate and size for a reset; the rest keep these defaults.
    int paramIdx = -1;
    iplug::EParamSource source = iplug::EParamSource::kUnknown;
    int sampleOffset = 0;
    int frames = 0;
    double sampleRate = 0.0;
    int blockSize = 0;
  };

  explicit HookRecordingPlugin(bool* destroyed = nullptr)
    : IPlugVST3(iplug::InstanceInfo{}, Configuration()), mDestroyed(destroyed)
  {
    GetParam(kGain)->DefineDoubleParameter("Gain", 5.0, 0.0, 10.0, 0.1, "dB");
    GetParam(kMode)->DefineEnumParameter("Mode", 0, {"A", "B", "C"});
    GetParam(kSwitch)->DefineBoolParameter("Switch", false);
  }
  ~HookRecordingPlugin() override
  {
    if (mDestroyed)
      *mDestroyed = true;
  }

  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    hooks.push_back({Hook::kParameterChange, paramIdx, source, sampleOffset});
  }

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    Hook hook{Hook::kBlock};
    hook.frames = nFrames;
    hooks.push_back(hook);
    // Writes each connected output channel from the input channel of the same index, so every
    // output channel needs a matching input.
    for (int c = 0; c < CountConnectedChannels(ERoute::kOutput); ++c)
      for (int n = 0; n < nFrames; ++n)
        outputs[c][n] = 2.0 * inputs[c][n];
  }

  void ReconfigureProcessing() override
  {
    Hook hook{Hook::kReset};
    // Rate and block size are read at the moment of the call, recording what the wrapper had set
    // up by then.
    hook.sampleRate = GetSampleRate();
    hook.blockSize = GetBlockSize();
    hooks.push_back(hook);
  }

  std::vector<Hook::Kind> Kinds() const
  {
    std::vector<Hook::Kind> kinds;
    for (const Hook& hook : hooks)
      kinds.push_back(hook.kind);
    return kinds;
  }

  std::vector<Hook> hooks;

private:
  static iplug::PluginConfiguration Configuration()
  {
    iplug::PluginConfiguration config;
    config.parameterCount = kParameterCount;
    config.channelIoText = "1-1 2-2";
    config.pluginName = "HookRecorder";
    return config;
  }

  // Not owned; when set, the pointed-to flag must outlive the plug-in, since the destructor writes
  // it.
  bool* mDestroyed;
};

} // namespace talvik::testing
