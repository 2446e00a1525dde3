#pragma once

#include "platform/iplug/plugin_configuration.h"

// The record the plug-in hands to its format base. The bundle and application group
// identifiers exist only on macOS; elsewhere they are empty.
iplug::PluginConfiguration MakePluginConfiguration();
