/*
 * Builds program files byte by byte with Header and checks that ParsePresetFile either refuses
 * them with a reason string or returns where the state starts, the program name and the normalized
 * values. Header writes seven big-endian 32-bit fields, namely the magic, a zero, the kind, the
 * version, the plug-in id, 20000 and a count of 2, followed by the fixed-size name. Every parse
 * passes kId and a parameter count of 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/iplug/preset_file.h"
#include "platform/iplug/program_file_layout.h"

namespace
{

using namespace iplug::program_file;

constexpr int32_t kId = 0x7A546D67;

// Tests replace one field at a time through the kind, id and version arguments to trigger each
// refusal.
iplug::IByteChunk Header(const char (&kind)[5], int32_t id = kId, int32_t version = 1)
{
  iplug::IByteChunk file;
  PutFourCharacters(file, kMagic);
  PutBigEndian32(file, 0);
  PutFourCharacters(file, kind);
  PutBigEndian32(file, static_cast<uint32_t>(version));
  PutBigEndian32(file, static_cast<uint32_t>(id));
  PutBigEndian32(file, 20000);
  PutBigEndian32(file, 2);
  const char name[kProgramNameSize] = "Crunch";
  file.PutBytes(name, kProgramNameSize);
  return file;
}

TEST(ParsePresetFileTest, RefusalsSayWhy)
{
  iplug::IByteChunk shortFile;
  shortFile.PutBytes("CcnK", 4);
  iplug::IByteChunk otherMagic = Header(kOpaqueStateKind);
  // Changing the first magic byte must give a refusal that names the expected magic.
  otherMagic.GetData()[0] = 'X';
  iplug::IByteChunk valuesCut = Header(kValueListKind);
  // Only one value is written where two parameters are expected.
  PutBigEndian32(valuesCut, 0);

  const struct
  {
    const char* description;
    iplug::IByteChunk file;
    const char* reason;
  } cases[] = {
    {"short", shortFile, "too short"},
    {"magic", otherMagic, "CcnK"},
    {"version", Header(kOpaqueStateKind, kId, 2), "format version"},
    {"plug-in", Header(kOpaqueStateKind, 0x12345678), "another plug-in"},
    {"kind", Header("FBCh"), "kind"},
    {"no state block", Header(kOpaqueStateKind), "state block"},
    {"values cut short", valuesCut, "every parameter"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    // A refusal comes back as the string alternative, and each must contain its case's reason
    // text.
    const auto parsed = iplug::ParsePresetFile(c.file, kId, 2);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos) << std::get<std::string>(parsed);
  }
}

TEST(ParsePresetFileTest, GivesWhereTheStateStartsOrTheValues)
{
  iplug::IByteChunk marked = Header(kOpaqueStateKind);
  PutBigEndian32(marked, 12);
  PutFourCharacters(marked, kStateMarker);
  marked.Put(kFrameworkStateVersion);
  const auto markedContent = std::get<iplug::PresetFileContent>(iplug::ParsePresetFile(marked, kId, 2));
  // 28 header bytes, the name and the 4-byte block size give 60. The state marker and the
  // framework version add 8 more, giving 68.
  EXPECT_EQ(markedContent.stateOffset, 68);
  EXPECT_EQ(markedContent.programName, "Crunch");

  iplug::IByteChunk unmarked = Header(kOpaqueStateKind);
  PutBigEndian32(unmarked, 4);
  EXPECT_EQ(std::get<iplug::PresetFileContent>(iplug::ParsePresetFile(unmarked, kId, 2)).stateOffset, 60);

  iplug::IByteChunk values = Header(kValueListKind);
  PutBigEndian32(values, 0x3F000000);  // 0.5f
  PutBigEndian32(values, 0x3F800000);  // 1.0f
  const auto valueContent = std::get<iplug::PresetFileContent>(iplug::ParsePresetFile(values, kId, 2));
  // A value list has no state block, so the offset is -1 and the floats come back as doubles.
  EXPECT_EQ(valueContent.stateOffset, -1);
  EXPECT_EQ(valueContent.normalizedValues, (std::vector<double>{0.5, 1.0}));
}

} // namespace
