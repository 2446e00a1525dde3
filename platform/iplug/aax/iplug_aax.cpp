#include "platform/iplug/aax/iplug_aax.h"

namespace iplug
{

IPlugAAX::IPlugAAX(const InstanceInfo& info, const PluginConfiguration& config)
  : IPlugBase(info, config)
{
}

} // namespace iplug
