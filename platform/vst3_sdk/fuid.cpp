#include "platform/vst3_sdk/fuid.h"

namespace Steinberg
{

FUID FUID::fromTUID(const TUID bytes)
{
  FUID id;
  std::memcpy(id.mBytes.data(), bytes, sizeof(TUID));
  return id;
}

uint32 FUID::getLong1() const
{
  return uint32{byteAt(0)} | uint32{byteAt(1)} << 8 | uint32{byteAt(2)} << 16 | uint32{byteAt(3)} << 24;
}

uint32 FUID::getLong2() const
{
  return uint32{byteAt(5)} << 24 | uint32{byteAt(4)} << 16 | uint32{byteAt(7)} << 8 | uint32{byteAt(6)};
}

uint32 FUID::getLong3() const
{
  return uint32{byteAt(8)} << 24 | uint32{byteAt(9)} << 16 | uint32{byteAt(10)} << 8 | uint32{byteAt(11)};
}

uint32 FUID::getLong4() const
{
  return uint32{byteAt(12)} << 24 | uint32{byteAt(13)} << 16 | uint32{byteAt(14)} << 8 | uint32{byteAt(15)};
}

void FUID::toTUID(TUID bytes) const
{
  std::memcpy(bytes, mBytes.data(), sizeof(TUID));
}

} // namespace Steinberg
