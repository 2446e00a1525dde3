#pragma once

#include "platform/iplug/aax/iplug_aax_view_interface.h"
#include "platform/iplug/iplug_base.h"

namespace iplug
{

// The AAX format base.
class IPlugAAX : public IPlugBase
{
public:
  IPlugAAX(const InstanceInfo& info, const PluginConfiguration& config);

  // The view interface the framework's AAX view code uses; none unless the plug-in gives one.
  virtual IPlugAAXView_Interface* QueryAAXViewInterface() { return nullptr; }
};

} // namespace iplug
