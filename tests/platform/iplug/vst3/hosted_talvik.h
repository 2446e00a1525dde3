#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/iplug/vst3/page_bridge_access.h"
#include "platform/vst3_sdk/memory_stream.h"
#include "platform/vst3_sdk/parameter_changes.h"
#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"
#include "tests/platform/iplug/vst3/hosted_instance.h"

namespace talvik::testing
{

// The plug-in made as the VST 3 factory makes it and held as a host holds it.
class HostedTalvik : public HostedInstance<TalvikQuorvel>
{
public:
  explicit HostedTalvik(const std::string& hostName = "Test Host")
    : HostedInstance(CreatePluginInstance(iplug::InstanceInfo{}), hostName)
  {
  }

  // The host's bypass, delivered with a process call as hosts deliver it.
  void SetHostBypass(bool on)
  {
    Steinberg::Vst::ParameterChanges changes(1, 1);
    Steinberg::int32 index = 0;
    changes.addParameterData(iplug::IPlugVST3::kBypassParamId, index)->addPoint(0, on ? 1.0 : 0.0, index);
    Steinberg::Vst::ProcessData data;
    data.inputParameterChanges = &changes;
    processor()->process(data);
  }

  // A message as the page posts it, through the bridge a stand-in host reaches.
  void PostPageMessage(const std::string& message)
  {
    iplug::IPageBridgeAccess* bridge = Steinberg::QueryInterface<iplug::IPageBridgeAccess>(component());
    ASSERT_NE(bridge, nullptr);
    bridge->pageMessage(message.data(), static_cast<Steinberg::uint32>(message.size()));
    bridge->release();
  }

  std::vector<Steinberg::uint8> SaveState()
  {
    Steinberg::MemoryStream stream;
    EXPECT_EQ(component()->getState(&stream), Steinberg::kResultOk);
    return stream.bytes();
  }

  double Value(int paramIdx) const { return plugin->GetParam(paramIdx)->Value(); }
  Steinberg::Vst::ParamValue ControllerValue(Steinberg::Vst::ParamID id) const
  {
    return controller()->getParamNormalized(id);
  }
};

} // namespace talvik::testing
