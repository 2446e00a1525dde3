/*
 * Builds the record handed to the format base: eleven parameters, no MIDI, state kept as chunks,
 * and a 600 by 600 editor that the page may resize between 200 and 1800 on each side.
 */
#include "plugin/plugin_configuration.h"

#include "plugin/parameter_index.h"
#include "plugin/plugin_identity.h"

iplug::PluginConfiguration MakePluginConfiguration()
{
  iplug::PluginConfiguration config;
  config.parameterCount = kParameterCount;
  // The single slot is filled with the defaults by the constructor's last step.
  config.presetCount = 1;
  config.channelIoText = talvik::kChannelIoText;
  config.pluginName = talvik::kPluginName;
  config.productName = talvik::kPluginName;
  config.makerName = talvik::kMakerName;
  config.vendorVersion = talvik::kPackedVersion;
  config.uniqueId = talvik::kUniqueId;
  config.makerId = talvik::kMakerId;
  // PrepareProcessing later reports the latency of the chosen oversampling factor.
  config.latency = 0;
  config.receivesMidi = false;
  config.sendsMidi = false;
  config.midiPolyphonicExpression = false;
  config.stateChunks = true;
  config.pluginType = 0;
  config.hasEditor = true;
  config.editorWidth = 600;
  config.editorHeight = 600;
  config.minEditorWidth = 200;
  config.maxEditorWidth = 1800;
  config.minEditorHeight = 200;
  config.maxEditorHeight = 1800;
  config.hostResizesEditor = false;
#if defined(__APPLE__)
  config.bundleIdentifier = talvik::kBundleIdentifier;
  config.appGroupIdentifier = talvik::kAppGroupIdentifier;
#endif
  return config;
}
