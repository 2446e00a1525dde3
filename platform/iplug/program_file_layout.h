#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/iplug/byte_chunk.h"

// The layout of a VST 2 program file (".fxp") as the framework writes and reads it, by
// offset: 0 "CcnK", 4 byte size, 8 kind, 12 format version, 16 plug-in ID, 20 plug-in
// version, 24 parameter count, 28 program name (28 bytes); then for kind "FPCh" 56 state
// block size, 60 state block ("tffp", framework state version, plug-in state), and for
// kind "FxCk" from 56 one normalized value per parameter. Header fields are big-endian;
// the framework's own state version is little-endian.
namespace iplug::program_file
{

inline constexpr int kMagicOffset = 0;
inline constexpr int kKindOffset = 8;
inline constexpr int kFormatVersionOffset = 12;
inline constexpr int kPluginIdOffset = 16;
inline constexpr int kProgramNameOffset = 28;
inline constexpr int kProgramNameSize = 28;
// Leaves room for a terminating zero in the name field.
inline constexpr int kMaxWrittenNameBytes = kProgramNameSize - 1;
inline constexpr int kValuesOffset = 56;
inline constexpr int kStateBlockOffset = 60;
// Behind the marker and the framework state version.
inline constexpr int kMarkedStateOffset = kStateBlockOffset + 8;
// Shorter files lack the fields every kind is checked by.
inline constexpr int kMinimumFileSize = 20;

inline constexpr char kMagic[] = "CcnK";
inline constexpr char kOpaqueStateKind[] = "FPCh";
inline constexpr char kValueListKind[] = "FxCk";
inline constexpr char kStateMarker[] = "tffp";
inline constexpr int32_t kFormatVersion = 1;
inline constexpr int32_t kFrameworkStateVersion = 0x00010000;

inline void PutFourCharacters(IByteChunk& chunk, const char (&code)[5])
{
  chunk.PutBytes(code, 4);
}

inline bool HasFourCharacters(const IByteChunk& chunk, int position, const char (&code)[5])
{
  return chunk.Contains(position, 4) && std::memcmp(chunk.GetData() + position, code, 4) == 0;
}

inline void PutBigEndian32(IByteChunk& chunk, uint32_t value)
{
  const uint8_t bytes[] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  chunk.PutBytes(bytes, 4);
}

// Nothing when the four bytes do not lie wholly inside the chunk.
inline std::optional<uint32_t> GetBigEndian32(const IByteChunk& chunk, int position)
{
  uint8_t bytes[4];
  if (chunk.GetBytes(bytes, 4, position) == IByteChunk::kFailedRead)
    return std::nullopt;
  return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
         (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// The packed vendor version (major in the upper 16 bits, minor in bits 8 to 15, patch in
// bits 0 to 7) as the decimal number the file carries: 0x00020000 gives 20000.
constexpr int32_t DecimalVersion(int32_t packedVersion)
{
  const auto packed = static_cast<uint32_t>(packedVersion);
  return static_cast<int32_t>((packed >> 16) * 10000 + ((packed >> 8) & 0xFF) * 100 + (packed & 0xFF));
}

// At most kMaxWrittenNameBytes bytes of the name, cut before a UTF-8 continuation byte so
// that no character is split.
inline std::string FittedProgramName(const std::string& name)
{
  if (name.size() <= static_cast<size_t>(kMaxWrittenNameBytes))
    return name;
  size_t length = kMaxWrittenNameBytes;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    --length;
  return name.substr(0, length);
}

// The name field's bytes up to its first zero; nothing when the file is too short for it.
inline std::optional<std::string> GetProgramName(const IByteChunk& chunk)
{
  if (!chunk.Contains(kProgramNameOffset, kProgramNameSize))
    return std::nullopt;
  const char* field = reinterpret_cast<const char*>(chunk.GetData() + kProgramNameOffset);
  return std::string(field, strnlen(field, kProgramNameSize));
}

} // namespace iplug::program_file
