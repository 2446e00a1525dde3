#pragma once

#include <cstdint>
#include <string>

namespace iplug
{

// What the host tells the framework about the instance being made. The stand-in hosts
// have nothing to pass through it.
struct InstanceInfo
{
};

// Four-character codes put their first character in the most significant byte.
constexpr int32_t FourCharCode(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// The record a plug-in hands to its format base once, at construction. The base copies
// what it keeps, so the record only has to live through the base's construction.
struct PluginConfiguration
{
  int32_t parameterCount = 0;
  int32_t presetCount = 1;
  std::string channelIoText;
  std::string pluginName;
  std::string productName;
  std::string makerName;
  int32_t vendorVersion = 0;
  int32_t uniqueId = 0;
  int32_t makerId = 0;
  int32_t latency = 0;
  bool receivesMidi = false;
  bool sendsMidi = false;
  bool midiPolyphonicExpression = false;
  bool stateChunks = false;
  int32_t pluginType = 0;
  bool hasEditor = false;
  int32_t editorWidth = 0;
  int32_t editorHeight = 0;
  int32_t minEditorWidth = 0;
  int32_t maxEditorWidth = 0;
  int32_t minEditorHeight = 0;
  int32_t maxEditorHeight = 0;
  bool hostResizesEditor = false;
  std::string bundleIdentifier;
  std::string appGroupIdentifier;
};

} // namespace iplug
