/*
 * Checks that a FUID built from four 32-bit words stores each word most significant byte first,
 * and that toString prints those bytes as hex. It also checks that the words, and a round trip
 * through TUID, come back unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/vst3_sdk/fuid.h"

namespace
{

using Steinberg::FUID;
using Steinberg::TUID;

// Copies the 16 raw bytes so that whole IDs compare with a single array equality.
std::array<unsigned char, 16> BytesOf(const FUID& id)
{
  std::array<unsigned char, 16> bytes{};
  std::memcpy(bytes.data(), id.data(), bytes.size());
  return bytes;
}

TEST(FuidTest, WordsBecomeBytesMostSignificantFirstAsLinuxHostsStoreThem)
{
  const FUID id(0xF2AEE70D, 0x00DE4F4E, 0x546C566B, 0x7A546D67);
  const std::array<unsigned char, 16> expected = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                  0x54, 0x6C, 0x56, 0x6B, 0x7A, 0x54, 0x6D, 0x67};
  EXPECT_EQ(BytesOf(id), expected);
  // Hosts name the class by its bytes in hex, which here are the four words.
  EXPECT_EQ(id.toString(), "F2AEE70D00DE4F4E546C566B7A546D67");
}

TEST(FuidTest, WordsComeBackFromTheBytes)
{
  const FUID id(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);
  EXPECT_EQ(id.getLong1(), 0x01234567u);
  EXPECT_EQ(id.getLong2(), 0x89ABCDEFu);
  EXPECT_EQ(id.getLong3(), 0xFEDCBA98u);
  EXPECT_EQ(id.getLong4(), 0x76543210u);

  TUID bytes;
  id.toTUID(bytes);
  EXPECT_EQ(FUID::fromTUID(bytes), id);
}

} // namespace
