#pragma once

#include <mutex>

#include "platform/iplug/plugin_configuration.h"

class TalvikQuorvel;

// Makes one plug-in object under the process-wide creation lock; any thread. A failed
// construction leaves the lock free and its exception reaches the caller.
TalvikQuorvel* CreatePluginInstance(const iplug::InstanceInfo& info);

// The process-wide lock that serializes every construction; made on first use.
std::recursive_mutex& PluginCreationLock();
