#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The basic types of the VST 3 interface as hosts on Linux x86-64 see them: sizes,
// result values and the byte order of interface IDs all follow the binary interface.

// Marks a module entry that the host finds by its plain name; everything else in a
// module stays hidden.
#define SMTG_EXPORT_SYMBOL __attribute__((visibility("default")))

namespace Steinberg
{

using int8 = char;  // signed on x86-64
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;  // one byte: 0 false, anything else true
using char8 = char;
using char16 = char16_t;  // UTF-16 code unit; never wchar_t, which is 4 bytes here
using TSize = int64;
using UCoord = int32;

// Text of at most 127 UTF-16 units and a terminating zero.
using String128 = char16[128];

// Results of every interface call. Without COM compatibility "true" and "ok" are both 0
// and "false" is 1, so a "yes" is never a nonzero value.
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

// Interface and class IDs: 16 bytes, handed around as a pointer to the first one. They
// hold zero bytes, so they are never text.
using TUID = char[16];
using FIDString = const char*;
using InterfaceId = std::array<char, 16>;

// The 16 bytes of an ID written as four 32-bit words: each word most significant byte
// first, the words in order, as Linux and macOS hosts store them.
constexpr InterfaceId MakeInterfaceId(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
  InterfaceId bytes{};
  const uint32 words[4] = {l1, l2, l3, l4};
  for (int k = 0; k < 16; ++k)
    bytes[static_cast<size_t>(k)] = static_cast<char>((words[k / 4] >> (8 * (3 - k % 4))) & 0xFF);
  return bytes;
}

// Two IDs are the same when all 16 bytes are; a missing ID matches nothing.
inline bool SameId(FIDString first, FIDString second)
{
  return first && second && std::memcmp(first, second, sizeof(TUID)) == 0;
}

} // namespace Steinberg
