/*
 * Builds each plug-in object under one function-local recursive mutex, so constructions from
 * different threads run one at a time.
 */
#include "plugin/create_plugin_instance.h"

#include "plugin/talvik_quorvel.h"

std::recursive_mutex& PluginCreationLock()
{
  static std::recursive_mutex lock;
  return lock;
}

TalvikQuorvel* CreatePluginInstance(const iplug::InstanceInfo& info)
{
  std::lock_guard<std::recursive_mutex> guard(PluginCreationLock());
  return new TalvikQuorvel(info);
}
