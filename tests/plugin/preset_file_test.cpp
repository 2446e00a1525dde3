/*
 * Tests writing and reading the plug-in's preset files: a 28-byte common header of big-endian
 * fields and a 28-byte program name, then either, for kind "FxCk", normalized floats from offset
 * 56, or, for kind "FPCh", a 4-byte block size at 56 and a state block from 60, optionally behind
 * the "tffp" marker. Helpers build such files byte by byte, so tests can check every offset of a
 * saved file, load hand-made files and corrupt a good file in place. Loads are checked for values,
 * the recorded hook calls and page messages, and slot 0's name and state; refused files must
 * change none of these.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/plugin/preset_folder_fixture.h"
#include "testing/state_bytes.h"

namespace
{

using talvik::testing::BinaryParameterState;
using talvik::testing::Bytes;
using talvik::testing::kAlteredValues;
using talvik::testing::ParameterValues;
using talvik::testing::PresetFolderTest;
using talvik::testing::RandomBytes;
using talvik::testing::ReadFileBytes;
using talvik::testing::RecordingPlugin;
using talvik::testing::SetValues;
using talvik::testing::Truncated;
using talvik::testing::ValuesOf;
using talvik::testing::With;
using talvik::testing::WithBytesAt;
using talvik::testing::WriteFileBytes;

// Copies the characters without a terminating zero, so TextBytes("CcnK") is exactly four bytes.
Bytes TextBytes(const std::string& text)
{
  return Bytes(text.begin(), text.end());
}

// Most significant byte first: 20000 gives 00 00 4E 20, as the header field at offset 20 shows.
Bytes BigEndian32(uint32_t value)
{
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// Least significant byte first, the order of the state's own length field: 0x00010000 gives 00 00
// 01 00.
Bytes LittleEndian32(uint32_t value)
{
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// at() throws std::out_of_range when the file is too short, which fails the test instead of
// reading past the end.
uint32_t BigEndianAt(const Bytes& bytes, size_t offset)
{
  return (uint32_t{bytes.at(offset)} << 24) | (uint32_t{bytes.at(offset + 1)} << 16) |
         (uint32_t{bytes.at(offset + 2)} << 8) | uint32_t{bytes.at(offset + 3)};
}

Bytes Concatenated(std::initializer_list<Bytes> parts)
{
  Bytes whole;
  for (const Bytes& part : parts)
    whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

// Copies count bytes starting at offset, the range one field occupies in the file.
Bytes Slice(const Bytes& bytes, size_t offset, size_t count)
{
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// The 28-byte program name field: the bytes given, then zeros.
Bytes NameField(const Bytes& name)
{
  Bytes field = name;
  // Pads with zeros, and cuts a longer name to 28 bytes.
  field.resize(28, 0);
  return field;
}

// The first 28 bytes every kind shares, for this plug-in.
Bytes CommonHeader(const char* kind, uint32_t byteSize)
{
  // Fields at offsets 0, 4, 8, 12, 16, 20 and 24: magic, total size, kind, format version 1,
  // plug-in ID, the value 20000 and the parameter count 11.
  return Concatenated({TextBytes("CcnK"), BigEndian32(byteSize), TextBytes(kind), BigEndian32(1),
                       BigEndian32(0x7A546D67), BigEndian32(20000), BigEndian32(11)});
}

// An "FxCk" file: the normalized values as big-endian floats from offset 56.
Bytes ValueListFile(const std::vector<float>& normalized, const Bytes& name = TextBytes("Fx"))
{
  // The size field is left at 0; loads of these files still succeed, so a value list's size field
  // is not compared with the file length.
  Bytes file = Concatenated({CommonHeader("FxCk", 0), NameField(name)});
  for (float value : normalized)
  {
    // bit_cast keeps the float's bits, so 0.5f is written as 3F 00 00 00.
    const Bytes bits = BigEndian32(std::bit_cast<uint32_t>(value));
    file.insert(file.end(), bits.begin(), bits.end());
  }
  return file;
}

// One 0.5 per parameter; as a value list file that is 56 + 11 * 4 = 100 bytes.
std::vector<float> Halves()
{
  return std::vector<float>(kParameterCount, 0.5f);
}

// An "FPCh" file whose bytes from offset 60 are given.
Bytes OpaqueStateFile(const Bytes& fromOffset60, const Bytes& name)
{
  // Total size 60 + n at offset 4 and block size n at offset 56, as a saved file has them: the
  // default 459-byte file holds 399 at 56.
  return Concatenated({CommonHeader("FPCh", static_cast<uint32_t>(60 + fromOffset60.size())),
                       NameField(name), BigEndian32(static_cast<uint32_t>(fromOffset60.size())),
                       fromOffset60});
}

// The bytes "tffp" and the framework's state version that begin a marked state block.
const Bytes kStateMarker = Concatenated({TextBytes("tffp"), LittleEndian32(0x00010000)});

Bytes StateChunkBytes(const std::string& text)
{
  // Length-prefixed text as a state begins: e.g. "[bad]" gives 05 00 00 00 and then its five
  // bytes.
  return Concatenated({LittleEndian32(static_cast<uint32_t>(text.size())), TextBytes(text)});
}

// The bytes the current values serialize to, which a saved file holds from offset 68 to its end.
Bytes WrittenState(const TalvikQuorvel& plugin)
{
  iplug::IByteChunk chunk;
  plugin.WriteStateChunk(chunk);
  return Bytes(chunk.GetData(), chunk.GetData() + chunk.Size());
}

// Copied into a new vector, so the result stays as it was when later loads replace the slot's
// chunk.
Bytes SlotState(TalvikQuorvel& plugin)
{
  const iplug::IByteChunk& chunk = plugin.GetPreset(0)->chunk;
  return Bytes(chunk.GetData(), chunk.GetData() + chunk.Size());
}

// The eleven page messages a refresh sends for kAlteredValues.
const std::vector<std::string> kAlteredPageMessages = {
  "SPVFD(0, 0.376667)", "SPVFD(1, 0.250000)", "SPVFD(2, 1.000000)", "SPVFD(3, 0.010000)",
  "SPVFD(4, 0.000000)", "SPVFD(5, 0.000000)", "SPVFD(6, 1.000000)", "SPVFD(7, 1.000000)",
  "SPVFD(8, 1.000000)", "SPVFD(9, 0.000000)", "SPVFD(10, 0.333000)"};

// The hook calls expected from a load that reads a state block: the recall sequence twice in a
// row.
std::vector<RecordingPlugin::HookCall> RecallSequenceTwice()
{
  auto sequence = RecordingPlugin::RecallSequence();
  const auto once = sequence;
  sequence.insert(sequence.end(), once.begin(), once.end());
  return sequence;
}

using PresetFileWriteTest = PresetFolderTest;

// With defaults, offset 4 holds 459 (01 CB), offset 56 holds 459 - 60 = 399 (01 8F), and the
// 391-byte state from 68 begins with the little-endian length 0x183 = 387, covering the text
// behind those four bytes.
TEST_F(PresetFileWriteTest, DefaultsGiveThe459ByteFileWithEveryFieldAtItsOffset)
{
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  const Bytes file = ReadFileBytes(PresetFile("Clean"));
  ASSERT_EQ(file.size(), 459u);

  struct Field
  {
    size_t offset;
    Bytes bytes;
  };
  const std::vector<Field> fields = {
    {0, TextBytes("CcnK")},
    {4, {0x00, 0x00, 0x01, 0xCB}},
    {8, TextBytes("FPCh")},
    {12, {0x00, 0x00, 0x00, 0x01}},
    {16, {0x7A, 0x54, 0x6D, 0x67}},
    {20, {0x00, 0x00, 0x4E, 0x20}},
    {24, {0x00, 0x00, 0x00, 0x0B}},
    {28, NameField(TextBytes("Empty"))},
    {56, {0x00, 0x00, 0x01, 0x8F}},
    {60, TextBytes("tffp")},
    {64, {0x00, 0x00, 0x01, 0x00}},
    {68, {0x83, 0x01, 0x00, 0x00}},
  };
  for (const Field& field : fields)
    EXPECT_EQ(Slice(file, field.offset, field.bytes.size()), field.bytes) << "offset " << field.offset;
  // The bytes from 68 to the end are exactly the state chunk, so nothing follows it.
  EXPECT_EQ(Slice(file, 68, 391), WrittenState(plugin));
}

// With altered values the state's length differs, and both size fields must follow it: offset 4
// holds the whole length, offset 56 everything behind offset 60.
TEST_F(PresetFileWriteTest, SizeFieldsFollowTheStateLength)
{
  SetValues(plugin, kAlteredValues);
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  const Bytes file = ReadFileBytes(PresetFile("Clean"));
  const Bytes state = WrittenState(plugin);

  ASSERT_EQ(file.size(), 68 + state.size());
  EXPECT_EQ(BigEndianAt(file, 4), file.size());
  EXPECT_EQ(BigEndianAt(file, 56), file.size() - 60);
  EXPECT_EQ(Slice(file, 68, state.size()), state);
}

TEST_F(PresetFileWriteTest, SlotNameIsWrittenWhole)
{
  // The name field comes from slot 0, not from the file name passed to SaveUserPreset.
  plugin.GetPreset(0)->name = "Lead";
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  EXPECT_EQ(Slice(ReadFileBytes(PresetFile("Clean")), 28, 28), NameField(TextBytes("Lead")));
}

struct LongNameCase
{
  std::string slotName;
  std::string writtenName;
};

// Lets googletest print each case as its quoted slot name and byte count instead of raw bytes.
void PrintTo(const LongNameCase& nameCase, std::ostream* out)
{
  *out << '"' << nameCase.slotName << "\" (" << nameCase.slotName.size() << " bytes)";
}

class LongSlotNameTest : public PresetFolderTest, public ::testing::WithParamInterface<LongNameCase>
{
};

// Names are cut to at most 27 bytes, leaving a zero in the field, and only at a UTF-8 character
// boundary: 26 'a' and a three-byte euro sign would take 29 bytes, so the euro is dropped and 26
// remain. Loading the file in another instance gives back the cut name.
TEST_P(LongSlotNameTest, IsCutToFitWithoutSplittingACharacter)
{
  plugin.GetPreset(0)->name = GetParam().slotName;
  ASSERT_TRUE(plugin.SaveUserPreset("Long"));
  EXPECT_EQ(Slice(ReadFileBytes(PresetFile("Long")), 28, 28), NameField(TextBytes(GetParam().writtenName)));

  RecordingPlugin reader;
  ASSERT_TRUE(reader.LoadUserPreset("Long"));
  EXPECT_EQ(reader.GetPreset(0)->name, GetParam().writtenName);
}

// 24 single-byte characters leave three bytes below the 27-byte limit.
const std::string k24 = std::string(24, 'a');
const std::string kEuro = "\xE2\x82\xAC";  // three bytes
const std::string kEAcute = "\xC3\xA9";    // two bytes

// Ten euro signs take 30 bytes and lose the tenth; nine spaces and six euro signs take exactly 27
// and stay whole.
INSTANTIATE_TEST_SUITE_P(
  Names, LongSlotNameTest,
  ::testing::Values(LongNameCase{std::string(27, 'a'), std::string(27, 'a')},
                    LongNameCase{std::string(28, 'a'), std::string(27, 'a')},
                    LongNameCase{k24 + kEuro, k24 + kEuro},
                    LongNameCase{k24 + "aa" + kEuro, k24 + "aa"},
                    LongNameCase{k24 + "a" + kEAcute, k24 + "a" + kEAcute},
                    LongNameCase{k24 + "aa" + kEAcute, k24 + "aa"},
                    LongNameCase{std::string(9, ' ') + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro,
                                 std::string(9, ' ') + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro},
                    LongNameCase{kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro,
                                 kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro}));

using PresetFileLoadTest = PresetFolderTest;

// Saves from a second instance with altered values and slot name, then loads into the fixture's
// plug-in, whose hooks and page messages are recorded.
TEST_F(PresetFileLoadTest, SavedFileRestoresEveryValueRecallsTheSlotAndRefreshesThePage)
{
  RecordingPlugin source;
  SetValues(source, kAlteredValues);
  source.GetPreset(0)->name = "Lead";
  ASSERT_TRUE(source.SaveUserPreset("Lead"));

  ASSERT_TRUE(plugin.LoadUserPreset("Lead"));

  EXPECT_EQ(ValuesOf(plugin), kAlteredValues);
  // Once as the file's state is read, once as the slot is recalled.
  EXPECT_EQ(plugin.calls, RecallSequenceTwice());
  // One message per parameter, in index order, carrying its normalized value.
  EXPECT_EQ(view.scripts, kAlteredPageMessages);
  EXPECT_EQ(plugin.GetPreset(0)->name, "Lead");
  // The loaded state becomes slot 0's chunk, and slot 0 the current preset.
  EXPECT_EQ(SlotState(plugin), WrittenState(source));
  EXPECT_EQ(plugin.GetCurrentPresetIdx(), 0);
}

// A load stores the read state in slot 0, so resetting to defaults and recalling the slot brings
// back the loaded values, not the factory defaults; the name stays "Empty", the name the source's
// slot had.
TEST_F(PresetFileLoadTest, RecallingEmptyAfterALoadGivesTheLoadedState)
{
  RecordingPlugin source;
  SetValues(source, kAlteredValues);
  ASSERT_TRUE(source.SaveUserPreset("Crunch"));
  ASSERT_TRUE(plugin.LoadUserPreset("Crunch"));
  ASSERT_EQ(plugin.GetPreset(0)->name, "Empty");

  plugin.DefaultParamValues();
  ASSERT_TRUE(plugin.RecallPresetByName("Empty"));
  EXPECT_EQ(ValuesOf(plugin), kAlteredValues);
}

// A load renames slot 0 from the file's name field, and the next save writes that name.
TEST_F(PresetFileLoadTest, LaterSaveCarriesTheNameALoadGaveTheSlot)
{
  RecordingPlugin source;
  source.GetPreset(0)->name = "Lead";
  ASSERT_TRUE(source.SaveUserPreset("Lead"));
  ASSERT_TRUE(plugin.LoadUserPreset("Lead"));

  ASSERT_TRUE(plugin.SaveUserPreset("Copy"));
  EXPECT_EQ(Slice(ReadFileBytes(PresetFile("Copy")), 28, 28), NameField(TextBytes("Lead")));
}

struct RefusalCase
{
  std::string description;
  // Made from a good file of the default state; nothing for a missing file.
  std::function<std::optional<Bytes>(Bytes)> file;
};

// Each case derives a damaged or foreign file from good, a saved default file of 459 bytes with
// the marker at 60, the text length at 68 and the opening brace at 72.
std::vector<RefusalCase> RefusalCases()
{
  std::vector<RefusalCase> cases = {
    {"missing file", [](Bytes) -> std::optional<Bytes> { return std::nullopt; }},
    {"empty file", [](Bytes) -> std::optional<Bytes> { return Bytes{}; }},
    {"19 bytes", [](Bytes good) -> std::optional<Bytes> { return Truncated(good, 19); }},
    {"other magic", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 0, TextBytes("CcnX")); }},
    {"other format version", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 12, BigEndian32(2)); }},
    {"other plug-in ID", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 16, TextBytes("zTmh")); }},
    {"other kind", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 8, TextBytes("FBCh")); }},
    {"value list of 99 bytes", [](Bytes) -> std::optional<Bytes> { return Truncated(ValueListFile(Halves()), 99); }},
    {"value list of 56 bytes", [](Bytes) -> std::optional<Bytes> { return ValueListFile({}); }},
    // Damaged states, which would otherwise read as eleven doubles.
    {"cut by one byte", [](Bytes good) -> std::optional<Bytes> { return Truncated(good, good.size() - 1); }},
    {"cut in half", [](Bytes good) -> std::optional<Bytes> { return Truncated(good, good.size() / 2); }},
    {"cut 88 bytes behind the state's start", [](Bytes good) -> std::optional<Bytes> { return Truncated(good, 68 + 88); }},
    {"state text that does not parse",
     [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 73, TextBytes("!")); }},
    {"the opening brace flipped", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 72, TextBytes("}")); }},
    {"length 0", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 68, LittleEndian32(0)); }},
    {"length 1", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 68, LittleEndian32(1)); }},
    {"length -1", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 68, LittleEndian32(0xFFFFFFFF)); }},
    {"the marker flipped", [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 60, TextBytes("tffP")); }},
    {"a state of spaces",
     [](Bytes good) -> std::optional<Bytes> { return WithBytesAt(good, 68, Bytes(good.size() - 68, ' ')); }},
    {"a state of 4 KiB of random bytes",
     [](Bytes) -> std::optional<Bytes> {
       // 4 KiB of arbitrary bytes behind a real marker, which must neither parse as text nor pass
       // as a binary state.
       return OpaqueStateFile(Concatenated({kStateMarker, RandomBytes(4096, 19)}), TextBytes("Noise"));
     }},
    {"value of the wrong type",
     [](Bytes) -> std::optional<Bytes> {
       // Well-formed text in which Bypass has true instead of a number; the whole state is
       // refused, Tone's valid 0.25 included.
       return OpaqueStateFile(Concatenated({kStateMarker, StateChunkBytes(R"({"params":[{"name":"Tone","value":0.25},)"
                                                                          R"({"name":"Bypass","value":true}]})")}),
                              TextBytes("Typed"));
     }},
    {"a text that is no object",
     [](Bytes) -> std::optional<Bytes> {
       return OpaqueStateFile(Concatenated({kStateMarker, StateChunkBytes("[bad]")}), TextBytes("Damaged"));
     }},
    {"a length beyond the file without a brace",
     [](Bytes) -> std::optional<Bytes> {
       // The length 1000 reaches far beyond the two bytes behind it.
       return OpaqueStateFile(Concatenated({kStateMarker, LittleEndian32(1000), TextBytes("[]")}), TextBytes("Damaged"));
     }},
    {"the marker alone", [](Bytes) -> std::optional<Bytes> { return OpaqueStateFile(kStateMarker, TextBytes("Damaged")); }},
    {"nothing behind the block size", [](Bytes) -> std::optional<Bytes> { return OpaqueStateFile({}, TextBytes("Damaged")); }},
    {"a binary state with a byte behind it",
     [](Bytes) -> std::optional<Bytes> {
       // A binary state must end the file; one extra zero byte refuses it.
       return OpaqueStateFile(Concatenated({kStateMarker, BinaryParameterState(kAlteredValues), Bytes{0}}),
                              TextBytes("Binary"));
     }},
    {"a binary state one byte short",
     [](Bytes) -> std::optional<Bytes> {
       // 87 bytes, one short of the 88 that eleven 8-byte values take.
       return OpaqueStateFile(Concatenated({kStateMarker, Truncated(BinaryParameterState(kAlteredValues), 87)}),
                              TextBytes("Binary"));
     }},
    {"a binary state with a value out of range",
     [](Bytes) -> std::optional<Bytes> {
       // Dry / Wet 100.5 lies above its maximum 100; a binary state with it is refused rather than
       // clamped, unlike a value list.
       const ParameterValues values = With(kAlteredValues, kParamDryWet, 100.5);
       return OpaqueStateFile(Concatenated({kStateMarker, BinaryParameterState(values)}), TextBytes("Binary"));
     }},
  };
  // The good file cut to every size from 59 bytes to 72: too short for a state, or holding
  // part of one.
  for (size_t size = 59; size <= 72; ++size)
    cases.push_back({"cut to " + std::to_string(size) + " bytes",
                     [size](Bytes good) -> std::optional<Bytes> { return Truncated(good, size); }});
  // Sizes 59 to 72 end the file inside the block size, right after it, inside the marker, inside
  // the version, inside the length field, or just after it.
  return cases;
}

// The good file is saved before the values change, so loading it would visibly alter the plug-in;
// every case must instead leave values, slot name and slot state as they were, with no hook run
// and no page message sent.
TEST_F(PresetFileLoadTest, RefusedFilesChangeNothing)
{
  ASSERT_TRUE(plugin.SaveUserPreset("Good"));
  const Bytes good = ReadFileBytes(PresetFile("Good"));
  SetValues(plugin, kAlteredValues);
  plugin.GetPreset(0)->name = "Mine";
  const Bytes slotState = SlotState(plugin);

  for (const RefusalCase& refusal : RefusalCases())
  {
    SCOPED_TRACE(refusal.description);
    // Removed each round, so the missing-file case finds nothing left by the previous case.
    std::filesystem::remove(PresetFile("Case"));
    if (const std::optional<Bytes> file = refusal.file(good))
      WriteFileBytes(PresetFile("Case"), *file);

    EXPECT_FALSE(plugin.LoadUserPreset("Case"));
    EXPECT_EQ(ValuesOf(plugin), kAlteredValues);
    EXPECT_EQ(plugin.GetPreset(0)->name, "Mine");
    EXPECT_EQ(SlotState(plugin), slotState);
    EXPECT_TRUE(plugin.calls.empty());
    EXPECT_TRUE(view.scripts.empty());
  }
}

// A directory under the preset name, an empty path and a null path are each refused without any
// hook call or page message.
TEST_F(PresetFileLoadTest, PathsThatNameNoReadableFileAreRefused)
{
  std::filesystem::create_directory(PresetFile("Folder"));
  EXPECT_FALSE(plugin.LoadUserPreset("Folder"));
  EXPECT_FALSE(plugin.LoadPresetFile(""));
  EXPECT_FALSE(plugin.LoadPresetFile(nullptr));
  EXPECT_TRUE(plugin.calls.empty());
  EXPECT_TRUE(view.scripts.empty());
}

TEST_F(PresetFileLoadTest, ValueListIsReadAsNormalizedValuesSteppedAndClamped)
{
  const std::vector<float> normalized = {0.25f, 1.5f, -0.5f, 0.125f, 0.4f, 0.5f, 0.5f, 0.9f, 0.0f, 0.5f, 0.5f};
  const ParameterValues expected = {-7.5, 1.0, 0.0, 0.125, 0.0, 1.0, 1.0, 1.0, 0.0, 3.0, 50.0};
  WriteFileBytes(PresetFile("Fx"), ValueListFile(normalized));

  ASSERT_TRUE(plugin.LoadUserPreset("Fx"));

  EXPECT_EQ(ValuesOf(plugin), expected);
  // The values themselves are stored silently; only the slot's recall tells the hooks.
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
  EXPECT_EQ(view.scripts.size(), static_cast<size_t>(kParameterCount));
  // Oversampling's message carries the stored 3 as 3 / 5 = 0.6, not the 0.5 read from the file.
  EXPECT_EQ(view.scripts.at(kParamOversampling), "SPVFD(9, 0.600000)");
  // The name field's "Fx" names the slot, and the slot keeps the state of the values just stored.
  EXPECT_EQ(plugin.GetPreset(0)->name, "Fx");
  EXPECT_EQ(SlotState(plugin), WrittenState(plugin));
}

TEST_F(PresetFileLoadTest, ValueListOfHalvesGivesTheMiddleChoices)
{
  WriteFileBytes(PresetFile("Halves"), ValueListFile(Halves()));
  // 56 header and name bytes plus eleven 4-byte floats; the 99-byte refusal case is this file cut
  // by one byte.
  ASSERT_EQ(ValueListFile(Halves()).size(), 100u);
  ASSERT_TRUE(plugin.LoadUserPreset("Halves"));
  EXPECT_EQ(plugin.GetParam(kParamOversampling)->Value(), 3.0);
  EXPECT_EQ(plugin.GetParam(kParamModType)->Value(), 1.0);
}

struct ProgramNameCase
{
  const char* description;
  Bytes field;
  std::string slotName;
};

// A field without a zero gives all 28 bytes as the name; an empty name leaves the slot's previous
// name.
TEST_F(PresetFileLoadTest, ProgramNameIsTakenUpToItsFirstZero)
{
  const std::vector<ProgramNameCase> cases = {
    {"a short name", TextBytes("Lead"), "Lead"},
    {"no zero in the field", Bytes(28, 'x'), std::string(28, 'x')},
    {"bytes behind the first zero", Concatenated({TextBytes("A"), Bytes{0}, TextBytes("B")}), "A"},
    {"an empty name", Bytes{}, "Mine"},
  };
  for (const ProgramNameCase& nameCase : cases)
  {
    SCOPED_TRACE(nameCase.description);
    plugin.GetPreset(0)->name = "Mine";
    WriteFileBytes(PresetFile("Named"), ValueListFile(Halves(), nameCase.field));
    ASSERT_TRUE(plugin.LoadUserPreset("Named"));
    EXPECT_EQ(plugin.GetPreset(0)->name, nameCase.slotName);
  }
}

// Without the "tffp" marker the block at 60 is read as the state itself; Tone is the only value
// named, and Dry / Wet reads 100, both its default and its value before the load.
TEST_F(PresetFileLoadTest, StateWithoutTheMarkerIsReadFromOffset60)
{
  const Bytes state = StateChunkBytes(R"({"params":[{"name":"Tone","value":0.25}]})");
  WriteFileBytes(PresetFile("Bare"), OpaqueStateFile(state, TextBytes("Bare")));

  ASSERT_TRUE(plugin.LoadUserPreset("Bare"));
  EXPECT_EQ(plugin.GetParam(kParamTone)->Value(), 0.25);
  EXPECT_EQ(plugin.GetParam(kParamDryWet)->Value(), 100.0);
  EXPECT_EQ(plugin.GetPreset(0)->name, "Bare");
  EXPECT_EQ(plugin.calls, RecallSequenceTwice());
}

TEST_F(PresetFileLoadTest, BinaryStateThatEndsTheFileIsApplied)
{
  // "Input" 0.0 first: its low bytes read as a text length of 0.
  const ParameterValues values = {0, 0.25, 0.75, 1, 0, 0, 2, 1, 1, 3, 40};
  // The same binary block is accepted behind the marker and, without it, from offset 60, as long
  // as it ends the file.
  const std::vector<std::pair<const char*, Bytes>> blocks = {
    {"behind the marker", Concatenated({kStateMarker, BinaryParameterState(values)})},
    {"without the marker", BinaryParameterState(values)},
  };
  for (const auto& [description, block] : blocks)
  {
    SCOPED_TRACE(description);
    // A new reader per block, so the second load cannot pass on values left by the first.
    RecordingPlugin reader;
    WriteFileBytes(PresetFile("Binary"), OpaqueStateFile(block, TextBytes("Binary")));

    ASSERT_TRUE(reader.LoadUserPreset("Binary"));
    EXPECT_EQ(ValuesOf(reader), values);
    EXPECT_EQ(reader.calls, RecallSequenceTwice());
    EXPECT_EQ(reader.GetPreset(0)->name, "Binary");
  }
}

} // namespace
