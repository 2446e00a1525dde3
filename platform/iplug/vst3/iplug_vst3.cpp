#include "platform/iplug/vst3/iplug_vst3.h"

namespace iplug
{

IPlugVST3::IPlugVST3(const InstanceInfo& info, const PluginConfiguration& config)
  : IPlugBase(info, config)
{
}

} // namespace iplug
