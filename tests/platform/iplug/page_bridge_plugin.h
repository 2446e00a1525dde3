#pragma once

#include <string>
#include <vector>

#include "platform/iplug/iplug_base.h"
#include "testing/recording_web_view.h"

namespace talvik::testing
{

// A small plug-in on the framework core whose page is a recording view and which writes
// down what the page's messages reach: "change <index> <source> <offset>", "editor <index>",
// "host <index> <value>", "begin <index>", "end <index>", "message <tag> <ctrl> <size>",
// "window <width> <height>", "opened", "idle". The payloads are kept whole.
// Parameters: 0 "Gain" -12..12 dB by 0.1, 1 "Switch", 2 "Mode" with three items.
class PageBridgePlugin : public iplug::IPlugBase
{
public:
  PageBridgePlugin() : iplug::IPlugBase(iplug::InstanceInfo{}, Configuration())
  {
    GetParam(0)->DefineGainParameter("Gain", 0.0, -12.0, 12.0, 0.1);
    GetParam(1)->DefineBoolParameter("Switch", false);
    GetParam(2)->DefineEnumParameter("Mode", 0, {"A", "B", "C"});
    AttachWebView(&view);
  }

  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    Log("change " + std::to_string(paramIdx) + " " + std::to_string(static_cast<int>(source)) + " " +
        std::to_string(sampleOffset));
  }
  void HandleEditorParameterChange(int paramIdx, iplug::EParamSource) override
  {
    Log("editor " + std::to_string(paramIdx));
  }
  bool HandleEditorMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    Log("message " + std::to_string(msgTag) + " " + std::to_string(ctrlTag) + " " + std::to_string(dataSize));
    const auto* bytes = static_cast<const unsigned char*>(data);
    payloads.emplace_back(bytes, bytes + dataSize);
    return true;
  }
  void HandleEditorOpened() override { Log("opened"); }
  void HandleIdle() override { Log("idle"); }

  static iplug::PluginConfiguration Configuration()
  {
    iplug::PluginConfiguration config;
    config.parameterCount = 3;
    config.uniqueId = iplug::FourCharCode("PgBr");
    return config;
  }

  std::vector<std::string> events;
  std::vector<std::vector<unsigned char>> payloads;
  RecordingWebView view;

protected:
  void InformHostOfParameterChangeFromPage(int paramIdx, double normalizedValue) override
  {
    char text[64];
    std::snprintf(text, sizeof text, "host %i %g", paramIdx, normalizedValue);
    Log(text);
  }
  void BeginInformHostOfParamChangeFromPage(int paramIdx) override { Log("begin " + std::to_string(paramIdx)); }
  void EndInformHostOfParamChangeFromPage(int paramIdx) override { Log("end " + std::to_string(paramIdx)); }
  void EditorResizeFromPage(int width, int height) override
  {
    Log("window " + std::to_string(width) + " " + std::to_string(height));
  }

private:
  void Log(const std::string& event) { events.push_back(event); }
};

} // namespace talvik::testing
