#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace Steinberg
{

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;

// Text of at most 127 UTF-16 units and a terminating zero.
using String128 = char16[128];

// Results of every interface call.
using tresult = int32;
enum : tresult
{
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// Interface and class IDs: 16 bytes, handed around as a pointer to the first one.
using TUID = char[16];
using FIDString = const char*;
using InterfaceId = std::array<char, 16>;

// The 16 bytes of four 32-bit words in the Windows byte order of GUIDs: the first word
// little-endian, the second as its upper then its lower 16 bits, each little-endian, the
// third and fourth big-endian.
constexpr InterfaceId MakeInterfaceId(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
  const auto byte = [](uint32 word, int shift) { return static_cast<char>((word >> shift) & 0xFF); };
  return {byte(l1, 0),  byte(l1, 8),  byte(l1, 16), byte(l1, 24),
          byte(l2, 16), byte(l2, 24), byte(l2, 0),  byte(l2, 8),
          byte(l3, 24), byte(l3, 16), byte(l3, 8),  byte(l3, 0),
          byte(l4, 24), byte(l4, 16), byte(l4, 8),  byte(l4, 0)};
}

// Two IDs are the same when all 16 bytes are; a missing ID matches nothing.
inline bool SameId(FIDString first, FIDString second)
{
  return first && second && std::memcmp(first, second, sizeof(TUID)) == 0;
}

} // namespace Steinberg
