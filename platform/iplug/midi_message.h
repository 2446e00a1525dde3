#pragma once

#include <cstdint>

namespace iplug
{

// One short MIDI message with its frame within the block.
struct IMidiMsg
{
  int32_t offset = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

// One system-exclusive message, held whole so that it can wait in a ring.
struct ISysExData
{
  static constexpr int kMaxBytes = 512;

  int32_t offset = 0;
  int32_t size = 0;
  uint8_t data[kMaxBytes] = {};
};

} // namespace iplug
