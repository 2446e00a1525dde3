#pragma once

#include <cstdint>

// A channel layout: the layout's number in the upper 16 bits, its channel count in the lower.
enum AAX_EStemFormat : uint32_t
{
  AAX_eStemFormat_Mono = 0x00000001,
  AAX_eStemFormat_Stereo = 0x00010002,
  AAX_eStemFormat_None = 0xFF9C0000,
};

// The layout hosts use for a channel count; AAX_eStemFormat_None for counts without one.
// Any thread.
AAX_EStemFormat AAX_StemFormatForChannelCount(int channelCount);

// The channel count of a layout; 0 for AAX_eStemFormat_None.
constexpr int AAX_StemFormatChannelCount(AAX_EStemFormat format)
{
  return static_cast<int>(static_cast<uint32_t>(format) & 0xFFFFu);
}
