#include "formats/aax/create_effect_parameters.h"

#include <exception>

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"

namespace talvik::aax
{

AAX_IEffectParameters* CreateEffectParameters()
{
  try
  {
    iplug::AAX_CIPlugParameters* parameters = CreatePluginInstance(iplug::InstanceInfo{});
    return parameters;
  }
  catch (...)
  {
    // The host learns of the failure from the missing object alone.
    return nullptr;
  }
}

} // namespace talvik::aax
