/*
 * Converts an FUID between its 16 stored bytes and other forms: a raw TUID copied either way, a
 * 32-bit word rebuilt from four bytes, and text of hex digits.
 */
#include "platform/vst3_sdk/fuid.h"

namespace Steinberg
{

FUID FUID::fromTUID(const TUID bytes)
{
  FUID id;
  std::memcpy(id.mBytes.data(), bytes, sizeof(TUID));
  return id;
}

uint32 FUID::wordAt(int word) const
{
  uint32 value = 0;
  for (int k = 0; k < 4; ++k)
    value = value << 8 | static_cast<uint8>(mBytes[static_cast<size_t>(4 * word + k)]);
  return value;
}

void FUID::toTUID(TUID bytes) const
{
  std::memcpy(bytes, mBytes.data(), sizeof(TUID));
}

std::string FUID::toString() const
{
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char byte : mBytes)
  {
    // High nibble first, so a byte 0xC3 gives "C3".
    text += kHexDigits[static_cast<uint8>(byte) >> 4];
    text += kHexDigits[static_cast<uint8>(byte) & 0xF];
  }
  return text;
}

} // namespace Steinberg
