/*
 * Maps a channel count to the stem format hosts use for it, by lookup in a table indexed by the
 * count.
 */
#include "platform/aax_sdk/aax_stem_format.h"

#include <array>
#include <cstddef>

namespace
{

// Index: channel count. 11 to 15 channels have no layout of their own.
constexpr std::array<uint32_t, 17> kStemFormats = {
  AAX_eStemFormat_None, 0x00000001, 0x00010002, 0x00020003, 0x000E0004, 0x00050005,
  0x00060006,           0x000B0007, 0x000C0008, 0x00120009, 0x000D000A, AAX_eStemFormat_None,
  AAX_eStemFormat_None, AAX_eStemFormat_None, AAX_eStemFormat_None, AAX_eStemFormat_None,
  0x00130010,
};

} // namespace

AAX_EStemFormat AAX_StemFormatForChannelCount(int channelCount)
{
  // Counts outside 0 to 16, such as -1 or 17, give AAX_eStemFormat_None instead of reading past
  // the table.
  if (channelCount < 0 || channelCount >= static_cast<int>(kStemFormats.size()))
    return AAX_eStemFormat_None;
  return static_cast<AAX_EStemFormat>(kStemFormats[static_cast<size_t>(channelCount)]);
}
