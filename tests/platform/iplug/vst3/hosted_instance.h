#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/vst3_sdk/host_application.h"
#include "platform/vst3_sdk/iaudio_processor.h"
#include "platform/vst3_sdk/icomponent.h"
#include "platform/vst3_sdk/iedit_controller.h"
#include "testing/recording_web_view.h"

namespace talvik::testing
{

// The host's component handler, keeping every edit call ("begin 2", "perform 2 0.500000",
// "end 2") and every restart request, in order.
class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
  Steinberg::tresult queryInterface(Steinberg::FIDString, void** obj) override
  {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 addRef() override { return 1; }
  Steinberg::uint32 release() override { return 1; }
  Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) override
  {
    edits.push_back("begin " + std::to_string(id));
    return Steinberg::kResultOk;
  }
  Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
  {
    edits.push_back("perform " + std::to_string(id) + " " + std::to_string(value));
    return Steinberg::kResultOk;
  }
  Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) override
  {
    edits.push_back("end " + std::to_string(id));
    return Steinberg::kResultOk;
  }
  Steinberg::tresult restartComponent(Steinberg::int32 flags) override
  {
    restartFlags.push_back(flags);
    return Steinberg::kResultOk;
  }

  std::vector<std::string> edits;
  std::vector<Steinberg::int32> restartFlags;
};

// A plug-in object as a host holds it: initialized with a named host, given a component
// handler and a recording browser view; terminated and released at the end, which
// destroys it.
template <typename Plugin>
class HostedInstance
{
public:
  HostedInstance(Plugin* made, const std::string& hostName)
    : plugin(made), host(hostName)
  {
    plugin->AttachWebView(&view);
    component()->initialize(&host);
    controller()->setComponentHandler(&handler);
  }
  ~HostedInstance()
  {
    component()->terminate();
    plugin->release();
  }

  HostedInstance(const HostedInstance&) = delete;
  HostedInstance& operator=(const HostedInstance&) = delete;

  Steinberg::Vst::IComponent* component() const { return plugin; }
  Steinberg::Vst::IAudioProcessor* processor() const { return plugin; }
  Steinberg::Vst::IEditController* controller() const { return plugin; }

  Plugin* plugin;
  Steinberg::Vst::HostApplication host;
  RecordingComponentHandler handler;
  RecordingWebView view;
};

} // namespace talvik::testing
