#pragma once

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg
{

// A class or interface ID made from four 32-bit words and kept as its 16 bytes in the
// Windows byte order of GUIDs. A value type; any thread.
class FUID
{
public:
  FUID() = default;
  FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : mBytes(MakeInterfaceId(l1, l2, l3, l4)) {}
  static FUID fromTUID(const TUID bytes);

  // The four words back from the bytes.
  uint32 getLong1() const;
  uint32 getLong2() const;
  uint32 getLong3() const;
  uint32 getLong4() const;

  void toTUID(TUID bytes) const;
  const char* data() const { return mBytes.data(); }

  bool operator==(const FUID&) const = default;

private:
  uint8 byteAt(int index) const { return static_cast<uint8>(mBytes[static_cast<size_t>(index)]); }

  InterfaceId mBytes{};
};

} // namespace Steinberg
