#include "formats/vst3/create_processor_instance.h"

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"

Steinberg::FUnknown* CreateProcessorInstance(void*)
{
  try
  {
    TalvikQuorvel* plugin = CreatePluginInstance(iplug::InstanceInfo{});
    return static_cast<Steinberg::Vst::IAudioProcessor*>(plugin);
  }
  catch (...)
  {
    // No error may reach the factory or the host: they see no interface.
    return nullptr;
  }
}
