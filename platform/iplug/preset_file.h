#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/iplug/byte_chunk.h"

namespace iplug
{

// What a preset file holds for the plug-in it names.
struct PresetFileContent
{
  // The program name up to its first zero; empty when the file has none.
  std::string programName;
  // Kind "FPCh": where the plug-in's state starts in the file's bytes.
  int stateOffset = -1;
  // Kind "FxCk": one normalized value per parameter, in index order.
  std::vector<double> normalizedValues;
};

// Reads a preset file's bytes for a plug-in with this unique ID and parameter count;
// gives the reason as text when they cannot be loaded. Any thread.
std::variant<PresetFileContent, std::string> ParsePresetFile(const IByteChunk& file, int32_t uniqueId,
                                                             int parameterCount);

// Reads a whole preset file into the chunk; gives the reason when it cannot.
std::variant<IByteChunk, std::string> ReadPresetFileBytes(const std::string& path);

} // namespace iplug
