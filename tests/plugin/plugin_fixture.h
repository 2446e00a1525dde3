#pragma once

#include <memory>

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"

namespace talvik::testing
{

// A plug-in object made as a host makes it.
inline std::unique_ptr<TalvikQuorvel> MakePlugin()
{
  return std::unique_ptr<TalvikQuorvel>(CreatePluginInstance(iplug::InstanceInfo{}));
}

} // namespace talvik::testing
