#pragma once

#include <string>

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg
{

// A class or interface ID made from four 32-bit words and kept as its 16 bytes in the
// byte order of Linux hosts (MakeInterfaceId). A value type; any thread.
class FUID
{
public:
  FUID() = default;
  FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : mBytes(MakeInterfaceId(l1, l2, l3, l4)) {}
  static FUID fromTUID(const TUID bytes);

  // The four words back from the bytes.
  uint32 getLong1() const { return wordAt(0); }
  uint32 getLong2() const { return wordAt(1); }
  uint32 getLong3() const { return wordAt(2); }
  uint32 getLong4() const { return wordAt(3); }

  void toTUID(TUID bytes) const;
  const char* data() const { return mBytes.data(); }
  // The 16 bytes in memory order as 32 upper-case hex digits: here the four words in
  // hex, as hosts name the class in their caches and moduleinfo.json.
  std::string toString() const;

  bool operator==(const FUID&) const = default;

private:
  uint32 wordAt(int word) const;

  InterfaceId mBytes{};
};

} // namespace Steinberg
