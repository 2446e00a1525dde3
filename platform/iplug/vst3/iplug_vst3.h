#pragma once

#include "platform/iplug/iplug_base.h"

namespace iplug
{

// The VST 3 format base: one object is the host's processor and edit controller.
class IPlugVST3 : public IPlugBase
{
public:
  IPlugVST3(const InstanceInfo& info, const PluginConfiguration& config);
};

} // namespace iplug
