#pragma once

#include <string>
#include <vector>

#include "platform/iplug/aax/iplug_aax.h"
#include "testing/recording_web_view.h"

namespace talvik::testing
{

// A small plug-in on the AAX format base that writes down its hooks: "reset <block size>
// <rate>", "process <frames> <block size>", "change <index> <source> <offset>", "idle". Its
// page writes into a log of its own, so the two threads of a tick never share one.
// Parameters: 0 "Gain" -12..12 dB by 0.1, 1 "Switch", 2 "Mode" with three items.
class TestAAXPlugin : public iplug::IPlugAAX
{
public:
  explicit TestAAXPlugin(bool hasEditor = true) : iplug::IPlugAAX(iplug::InstanceInfo{}, Configuration(hasEditor))
  {
    GetParam(0)->DefineGainParameter("Gain", 0.0, -12.0, 12.0, 0.1);
    GetParam(1)->DefineBoolParameter("Switch", false);
    GetParam(2)->DefineEnumParameter("Mode", 0, {"A", "B", "C"});
    AttachWebView(&webView);
  }

  void ReconfigureProcessing() override
  {
    events.push_back("reset " + std::to_string(GetBlockSize()) + " " + std::to_string(GetSampleRate()));
  }

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    events.push_back("process " + std::to_string(nFrames) + " " + std::to_string(GetBlockSize()));
    // Half the input, so that processing and passing through differ.
    for (int c = 0; c < CountConnectedChannels(ERoute::kOutput); ++c)
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = 0.5 * inputs[c][i];
  }

  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    events.push_back("change " + std::to_string(paramIdx) + " " + std::to_string(static_cast<int>(source)) + " " +
                     std::to_string(sampleOffset));
  }

  void HandleIdle() override { pageLog.push_back("idle"); }

  iplug::IPlugAAXView_Interface* QueryAAXViewInterface() override { return &viewInterface; }

  static iplug::PluginConfiguration Configuration(bool hasEditor)
  {
    iplug::PluginConfiguration config;
    config.parameterCount = 3;
    config.uniqueId = iplug::FourCharCode("TsPl");
    config.hasEditor = hasEditor;
    config.editorWidth = 600;
    config.editorHeight = 400;
    return config;
  }

  std::vector<std::string> events;
  RecordingWebView webView;
  std::vector<std::string>& pageLog = webView.scripts;
  iplug::IPlugAAXView_Interface viewInterface;
};

} // namespace talvik::testing
