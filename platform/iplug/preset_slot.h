#pragma once

#include <string>

#include "platform/iplug/byte_chunk.h"

namespace iplug
{

// One of the framework's preset slots: made unfilled and named "empty", filled with a
// state by FillEmptyPresets or by a preset file load.
struct IPreset
{
  bool initialized = false;
  std::string name = "empty";
  IByteChunk chunk;
};

} // namespace iplug
