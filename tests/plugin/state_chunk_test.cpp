/*
 * Tests how the plug-in writes and reads its state chunk: a four-byte text length, then a compact
 * JSON document naming each parameter, or instead a bare run of one double per parameter. The
 * write tests pin the exact bytes and show that the writer appends. The table-driven read tests
 * build chunks by hand, pass them to ReadStateChunk, and compare every parameter bit for bit along
 * with the recorded hook calls. The damage test corrupts a freshly written default state in many
 * ways. In every case a read either applies a whole state and runs the recall hooks, or returns
 * kStateRefused and changes nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/plugin/recording_plugin.h"
#include "testing/state_bytes.h"

namespace
{

using talvik::testing::BinaryParameterState;
using talvik::testing::RandomBytes;
using talvik::testing::RecordingPlugin;
using talvik::testing::ValuesOf;
using talvik::testing::With;

// The exact text a plug-in at its defaults writes: no blanks, names in index order, and 387 bytes
// long, which the write test asserts.
const std::string kDefaultStateText =
  R"({"params":[{"name":"Input","value":0.0},{"name":"Tone","value":0.5},{"name":"Level","value":0.5},)"
  R"({"name":"Dist","value":0.0},{"name":"Analog Emulation","value":1.0},{"name":"Analog Hiss","value":1.0},)"
  R"({"name":"Mod Type","value":0.0},{"name":"Less shrill","value":0.0},{"name":"Bypass","value":0.0},)"
  R"({"name":"Oversampling","value":5.0},{"name":"Dry / Wet","value":100.0}],"version":"2.0.0"})";

// The same defaults as plain values in index order; the read tests start from these for an applied
// state.
const std::array<double, kParameterCount> kDefaults = {0, 0.5, 0.5, 0, 1, 1, 0, 0, 0, 5, 100};

// A chunk holding `prefix` filler bytes, then the length of the text, then the text.
iplug::IByteChunk StateChunkOf(const std::string& text, int prefix = 0,
                               std::optional<int32_t> length = std::nullopt)
{
  // Filler bytes come first so a case can read from a nonzero start and check that the result
  // counts them.
  iplug::IByteChunk chunk;
  for (int i = 0; i < prefix; ++i)
    chunk.Put(uint8_t{0xEE});
  // The length defaults to the text's true size; passing `length` writes a false one, so a case
  // can claim more or fewer bytes than follow.
  chunk.Put(length.value_or(static_cast<int32_t>(text.size())));
  // No terminating zero is added: the declared length alone marks where the text ends.
  chunk.PutBytes(text.data(), static_cast<int>(text.size()));
  return chunk;
}


// The chunk must hold only the length prefix and the text, 4 + 387 = 391 bytes, with the text
// matching byte for byte.
TEST(StateChunkWriteTest, DefaultsGiveTheExactCompactDocument)
{
  RecordingPlugin plugin;
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plugin.WriteStateChunk(chunk));

  ASSERT_EQ(kDefaultStateText.size(), 387u);
  ASSERT_EQ(chunk.Size(), 391);
  // The first four bytes are the length prefix, compared against a fixed pattern so that its byte
  // order is pinned as well.
  const uint8_t lengthBytes[] = {0x83, 0x01, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(chunk.GetData(), lengthBytes, 4), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.GetData()) + 4, 387), kDefaultStateText);
}

// The writer adds behind whatever the chunk already holds and leaves those bytes alone: 4 bytes
// before plus the 391-byte state gives 395.
TEST(StateChunkWriteTest, AppendsBehindWhatTheChunkHolds)
{
  RecordingPlugin plugin;
  iplug::IByteChunk chunk;
  chunk.PutBytes("tffp", 4);
  ASSERT_TRUE(plugin.WriteStateChunk(chunk));
  EXPECT_EQ(chunk.Size(), 4 + 391);
  EXPECT_EQ(std::memcmp(chunk.GetData(), "tffp", 4), 0);
}

TEST(StateChunkWriteTest, ValuesRoundTripWithNamesInIndexOrder)
{
  RecordingPlugin source;
  // Every value differs from its default. 0.123456789 checks that the text keeps enough digits for
  // an exact round trip, because the arrays are compared with ==.
  const std::array<double, kParameterCount> values = {-3.7, 0.123456789, 1, 0.01, 0, 1, 2, 1, 1, 0, 33.3};
  for (int i = 0; i < kParameterCount; ++i)
    source.GetParam(i)->Set(values[static_cast<size_t>(i)]);
  iplug::IByteChunk chunk;
  // Eight zero bytes in front make the reader start at an offset, and its result must count them.
  for (int i = 0; i < 8; ++i)
    chunk.Put(uint8_t{0});
  source.WriteStateChunk(chunk);

  RecordingPlugin target;
  int32_t length = 0;
  // Reads the length prefix at position 8. The expected result is the position just past the text,
  // 8 + 4 + length.
  chunk.Get(&length, 8);
  EXPECT_EQ(target.ReadStateChunk(chunk, 8), 8 + 4 + length);
  EXPECT_EQ(ValuesOf(target), values);
  // A successful read runs both hooks for each parameter in index order, with the preset-recall
  // source.
  EXPECT_EQ(target.calls, RecordingPlugin::RecallSequence());
}

// One read case. `chunk` builds a fresh chunk each time it is called, so no instance shares or
// changes another's bytes.
struct ReadCase
{
  const char* description;
  std::function<iplug::IByteChunk()> chunk;
  // Position passed to ReadStateChunk; some cases make it negative or put it past the chunk's end.
  int startPos;
  // Expected result; kRefused for a state that must change nothing.
  int result;
  // Parameters expected to differ from their defaults afterwards.
  std::vector<std::pair<int, double>> changed;
};

// The result a refused read returns in place of a position.
constexpr int kRefused = iplug::IPlugBase::kStateRefused;

// Values away from the defaults, held while a refused state is read: a reader that took
// any of its bytes shows.
const std::array<double, kParameterCount> kHeldValues = {-4.5, 0.125, 0.875, 0.25, 0, 0, 1, 1, 1, 2, 60};

// Wraps parameter elements in the document shape the writer uses, so a case only spells out its
// elements.
std::string Params(const std::string& elements)
{
  return R"({"params":[)" + elements + R"(],"version":"2.0.0"})";
}

// Position just past the text: filler, then the 4 length bytes, then the text. For example,
// Params("") is 31 bytes, so TextEnd(Params("")) is 0 + 4 + 31 = 35.
int TextEnd(const std::string& text, int prefix = 0)
{
  return prefix + 4 + static_cast<int>(text.size());
}

// The binary parameter state: `prefix` zero bytes, then one double per value.
iplug::IByteChunk BinaryState(const std::array<double, kParameterCount>& values, int prefix = 0)
{
  // Zero filler bytes sit in front, as in StateChunkOf, so a case can start the reader past them.
  iplug::IByteChunk chunk;
  for (int i = 0; i < prefix; ++i)
    chunk.Put(uint8_t{0});
  // One double per parameter, eleven in all, giving the 88 bytes the cases below expect.
  const std::vector<uint8_t> bytes = BinaryParameterState(values);
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

// Distinct values inside every range; "Input" 0.0 first reads as a text length of 0.
const std::array<double, kParameterCount> kBinaryValues = {0, 0.25, 0.75, 1, 0, 0, 2, 1, 1, 3, 40};

// Pairs every index with its value, so an applied binary state is checked on all parameters and
// not only the changed ones.
std::vector<std::pair<int, double>> Changes(const std::array<double, kParameterCount>& values)
{
  std::vector<std::pair<int, double>> changes;
  for (int i = 0; i < kParameterCount; ++i)
    changes.emplace_back(i, values[static_cast<size_t>(i)]);
  return changes;
}

// Takes the chunk by value and appends one byte, which turns an exact fit into a chunk with a
// trailing byte.
iplug::IByteChunk WithByte(iplug::IByteChunk chunk, uint8_t byte)
{
  chunk.Put(byte);
  return chunk;
}

// Built once as a static and kept for the program's life, because ValuesIn reads the table while
// the instances are being registered.
const std::vector<ReadCase>& ReadCases()
{
  static const std::vector<ReadCase> cases = {
    {"empty params array", [] { return StateChunkOf(Params("")); }, 0, TextEnd(Params("")), {}},
    {"empty params object", [] { return StateChunkOf(R"({"params":{}})"); }, 0, TextEnd(R"({"params":{}})"), {}},
    {"null params", [] { return StateChunkOf(R"({"params":null})"); }, 0, TextEnd(R"({"params":null})"), {}},
    {"no params", [] { return StateChunkOf(R"({"version":"9"})"); }, 0, TextEnd(R"({"version":"9"})"), {}},
    {"null root", [] { return StateChunkOf("null"); }, 0, TextEnd("null"), {}},
    {"whitespace around the document", [] { return StateChunkOf(" \n{}\t "); }, 0, TextEnd(" \n{}\t "), {}},
    {"input clamped", [] { return StateChunkOf(Params(R"({"name":"Input","value":-20})")); }, 0,
     TextEnd(Params(R"({"name":"Input","value":-20})")), {{kParamInput, -15}}},
    {"oversampling clamped", [] { return StateChunkOf(Params(R"({"name":"Oversampling","value":9})")); }, 0,
     TextEnd(Params(R"({"name":"Oversampling","value":9})")), {{kParamOversampling, 5}}},
    {"mod type stepped", [] { return StateChunkOf(Params(R"({"name":"Mod Type","value":1.5})")); }, 0,
     TextEnd(Params(R"({"name":"Mod Type","value":1.5})")), {{kParamModType, 2}}},
    {"integer value", [] { return StateChunkOf(Params(R"({"name":"Dry / Wet","value":50})")); }, 0,
     TextEnd(Params(R"({"name":"Dry / Wet","value":50})")), {{kParamDryWet, 50}}},
    {"name differing in case is ignored", [] { return StateChunkOf(Params(R"({"name":"input","value":5})")); }, 0,
     TextEnd(Params(R"({"name":"input","value":5})")), {}},
    {"unknown name's value is not looked at", [] { return StateChunkOf(Params(R"({"name":"Drive","value":"x"})")); }, 0,
     TextEnd(Params(R"({"name":"Drive","value":"x"})")), {}},
    {"further members are ignored",
     [] { return StateChunkOf(Params(R"({"name":"Tone","extra":[1,{"a":null}],"value":0.25})")); }, 0,
     TextEnd(Params(R"({"name":"Tone","extra":[1,{"a":null}],"value":0.25})")), {{kParamTone, 0.25}}},
    {"the later of two equal names wins",
     [] { return StateChunkOf(Params(R"({"name":"Tone","value":0.2},{"name":"Tone","value":0.7})")); }, 0,
     TextEnd(Params(R"({"name":"Tone","value":0.2},{"name":"Tone","value":0.7})")), {{kParamTone, 0.7}}},
    {"text ends at a zero byte",
     [] { return StateChunkOf(Params(R"({"name":"Dist","value":0.75})") + std::string("\0garbage}", 9)); }, 0,
     TextEnd(Params(R"({"name":"Dist","value":0.75})")) + 9, {{kParamDist, 0.75}}},
    {"read from an offset", [] { return StateChunkOf(Params(R"({"name":"Level","value":0.1})"), 13); }, 13,
     TextEnd(Params(R"({"name":"Level","value":0.1})"), 13), {{kParamLevel, 0.1}}},
    {"bytes behind the text", [] { return WithByte(StateChunkOf(Params("")), 0x7B); }, 0, TextEnd(Params("")), {}},

    // The binary parameter state: taken only when it fills the chunk from the start and
    // every value is a number within its parameter's range.
    {"binary state", [] { return BinaryState(kBinaryValues); }, 0, 88, Changes(kBinaryValues)},
    {"binary state at an offset", [] { return BinaryState(kBinaryValues, 6); }, 6, 6 + 88, Changes(kBinaryValues)},
    {"binary state at the range ends",
     [] { return BinaryState({-15, 0, 1, 0, 1, 0, 2, 1, 0, 5, 0}); }, 0, 88,
     Changes({-15, 0, 1, 0, 1, 0, 2, 1, 0, 5, 0})},
    {"binary state of fractional choices, stepped",
     [] { return BinaryState(With(With(kBinaryValues, kParamModType, 1.5), kParamBypass, 0.25)); }, 0, 88,
     Changes(With(With(kBinaryValues, kParamModType, 2), kParamBypass, 0))},
    {"length of 0 with 84 bytes behind it",
     [] {
       // A zero length followed by 21 more zero int32s gives 88 zero bytes. They fill the chunk
       // from the start, so they read as a binary state of eleven zeros, each within its range.
       iplug::IByteChunk chunk;
       chunk.Put(int32_t{0});
       for (int i = 0; i < 21; ++i)
         chunk.Put(int32_t{0});
       return chunk;
     },
     0, 88, Changes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},

    // Refused whole: nothing is applied and no hook runs.
    {"boolean value", [] { return StateChunkOf(Params(R"({"name":"Bypass","value":true})")); }, 0, kRefused, {}},
    {"null value", [] { return StateChunkOf(Params(R"({"name":"Bypass","value":null})")); }, 0, kRefused, {}},
    {"missing value", [] { return StateChunkOf(Params(R"({"name":"Bypass"})")); }, 0, kRefused, {}},
    {"text value", [] { return StateChunkOf(Params(R"({"name":"Bypass","value":"1"})")); }, 0, kRefused, {}},
    {"a good element before a bad one",
     [] { return StateChunkOf(Params(R"({"name":"Tone","value":0.2},{"name":"Bypass","value":"1"})")); }, 0,
     kRefused, {}},
    {"a good element before a bad one, behind a blank",
     [] { return StateChunkOf(R"( {"params":[{"name":"Dry / Wet","value":20},{"value":true}]})"); }, 0, kRefused,
     {}},
    {"element without a name", [] { return StateChunkOf(Params(R"({"value":1})")); }, 0, kRefused, {}},
    {"name that is a number", [] { return StateChunkOf(Params(R"({"name":1,"value":1})")); }, 0, kRefused, {}},
    {"element that is a number", [] { return StateChunkOf(Params("1")); }, 0, kRefused, {}},
    {"element that is null", [] { return StateChunkOf(Params("null")); }, 0, kRefused, {}},
    {"element that is an array", [] { return StateChunkOf(Params("[]")); }, 0, kRefused, {}},
    {"params an object with members", [] { return StateChunkOf(R"({"params":{"a":1}})"); }, 0, kRefused, {}},
    {"params a number", [] { return StateChunkOf(R"({"params":5})"); }, 0, kRefused, {}},
    {"root an array", [] { return StateChunkOf("[]"); }, 0, kRefused, {}},
    {"root a number", [] { return StateChunkOf("3"); }, 0, kRefused, {}},
    {"a second value", [] { return StateChunkOf("{} {}"); }, 0, kRefused, {}},
    {"a comment", [] { return StateChunkOf("{} // note"); }, 0, kRefused, {}},
    {"ill-formed UTF-8 in a string", [] { return StateChunkOf(Params("{\"name\":\"\xC3\x28\",\"value\":1}")); }, 0,
     kRefused, {}},
    {"a zero byte inside the document", [] { return StateChunkOf(std::string("{\"params\":\0[]}", 14)); }, 0, kRefused,
     {}},
    {"length beyond the chunk", [] { return StateChunkOf("{}", 0, 400); }, 0, kRefused, {}},
    {"length one byte beyond the chunk", [] { return StateChunkOf(Params(""), 0, static_cast<int32_t>(Params("").size()) + 1); }, 0,
     kRefused, {}},
    {"largest length", [] { return StateChunkOf("{}", 0, INT32_MAX); }, 0, kRefused, {}},
    {"cut short at an offset", [] { return StateChunkOf(R"({"params":[)", 5, 30); }, 5, kRefused, {}},
    {"no brace behind a length beyond the chunk", [] { return StateChunkOf("[1,", 0, 400); }, 0, kRefused, {}},
    {"length of one", [] { return StateChunkOf("{}", 0, 1); }, 0, kRefused, {}},
    {"nothing behind the length", [] { return StateChunkOf("", 0, 2); }, 0, kRefused, {}},
    {"negative length", [] { return StateChunkOf("{}", 0, -2); }, 0, kRefused, {}},
    {"negative start", [] { return StateChunkOf("{}"); }, -4, kRefused, {}},
    {"empty chunk", [] { return iplug::IByteChunk{}; }, 0, kRefused, {}},
    {"three bytes",
     [] {
       // Three bytes cannot hold the four-byte length, and they are too few for a binary state, so
       // neither form fits.
       iplug::IByteChunk chunk;
       chunk.PutBytes("{}}", 3);
       return chunk;
     },
     0, kRefused, {}},
    {"start at the chunk's end", [] { return BinaryState(kBinaryValues); }, 88, kRefused, {}},
    {"start beyond the chunk's end", [] { return BinaryState(kBinaryValues); }, 200, kRefused, {}},
    {"binary state of 87 bytes",
     [] {
       // Keeps the first 87 of the 88 bytes, one short of a whole binary state.
       iplug::IByteChunk whole = BinaryState(kBinaryValues);
       iplug::IByteChunk chunk;
       chunk.PutBytes(whole.GetData(), 87);
       return chunk;
     },
     0, kRefused, {}},
    {"binary state with a byte behind it", [] { return WithByte(BinaryState(kBinaryValues), 0); }, 0, kRefused, {}},
    {"binary state with a byte behind it, at an offset", [] { return WithByte(BinaryState(kBinaryValues, 6), 0); }, 6,
     kRefused, {}},
    {"binary state read one byte in", [] { return BinaryState(kBinaryValues, 1); }, 0, kRefused, {}},
    {"binary state with its first double cut", [] { return BinaryState(kBinaryValues); }, 8, kRefused, {}},
    {"negative start before a binary state", [] { return BinaryState(kBinaryValues, 4); }, -4, kRefused, {}},
    {"length of 0 with 88 bytes behind it",
     [] {
       // A zero length followed by 88 bytes makes 92 bytes. That is not the binary state's size,
       // and an empty text is no document, so the read is refused even though every double would
       // be in range.
       iplug::IByteChunk chunk;
       chunk.Put(int32_t{0});
       for (int i = 0; i < 11; ++i)
         chunk.Put(0.5);
       return chunk;
     },
     0, kRefused, {}},
    {"a value that is not a number",
     [] { return BinaryState(With(kBinaryValues, kParamDryWet, std::numeric_limits<double>::quiet_NaN())); }, 0,
     kRefused, {}},
    {"an infinite value",
     [] { return BinaryState(With(kBinaryValues, kParamInput, std::numeric_limits<double>::infinity())); }, 0,
     kRefused, {}},
    {"a negative infinite value",
     [] { return BinaryState(With(kBinaryValues, kParamInput, -std::numeric_limits<double>::infinity())); }, 0,
     kRefused, {}},
    {"input above its range", [] { return BinaryState(With(kBinaryValues, kParamInput, 15.0001)); }, 0, kRefused, {}},
    {"dry / wet below its range", [] { return BinaryState(With(kBinaryValues, kParamDryWet, -0.5)); }, 0, kRefused,
     {}},
    {"a choice beyond its last item", [] { return BinaryState(With(kBinaryValues, kParamOversampling, 6)); }, 0,
     kRefused, {}},
    {"a tiny value below a range", [] { return BinaryState(With(kBinaryValues, kParamTone, -1e-300)); }, 0, kRefused,
     {}},
  };
  return cases;
}

// GoogleTest uses this to show a failing case by its description rather than as a dump of the
// struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out)
{
  *out << c.description;
}

class StateChunkReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(StateChunkReadTest, AppliesAWholeStateOrNothing)
{
  // GetParam returns the table entry; calling c.chunk() builds the bytes anew for this instance.
  const ReadCase& c = GetParam();
  const iplug::IByteChunk chunk = c.chunk();
  RecordingPlugin plugin;
  const bool refused = c.result == kRefused;
  // A case that must be refused starts from values away from the defaults, so a reader that
  // applied any part of the state before refusing would show it.
  if (refused)
    for (int i = 0; i < kParameterCount; ++i)
      plugin.GetParam(i)->Set(kHeldValues[static_cast<size_t>(i)]);

  // Applied cases must return the position just past what the reader consumed; refused ones must
  // return kRefused.
  EXPECT_EQ(plugin.ReadStateChunk(chunk, c.startPos), c.result);

  // The expected values start from whatever the plug-in held before the read, with the case's
  // changes applied on top.
  auto values = refused ? kHeldValues : kDefaults;
  for (const auto& [index, value] : c.changed)
    values[static_cast<size_t>(index)] = value;
  // Bit for bit: a refused state leaves even the sign of a zero.
  for (int i = 0; i < kParameterCount; ++i)
    EXPECT_EQ(std::bit_cast<uint64_t>(plugin.GetParam(i)->Value()), std::bit_cast<uint64_t>(values[static_cast<size_t>(i)]))
      << "parameter " << i << ": " << plugin.GetParam(i)->Value();
  // The hooks run once each for an applied state; a refused one tells nobody.
  EXPECT_EQ(plugin.calls, refused ? std::vector<RecordingPlugin::HookCall>{} : RecordingPlugin::RecallSequence());
}

// Test names may contain only letters, digits and underscores, so every other character in a
// description becomes '_'. Two descriptions that map to the same name would be reported as
// duplicate tests.
INSTANTIATE_TEST_SUITE_P(Cases, StateChunkReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& testInfo) {
                           std::string name = testInfo.param.description;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

// The state a plug-in at its defaults writes, damaged as files and project states get
// damaged. Read into a plug-in holding other values, each is refused whole.
struct Damage
{
  // Shown in the trace so that a failure names the damage.
  const char* description;
  // Takes the good written state and returns a damaged copy, leaving the original as it was.
  std::function<iplug::IByteChunk(const iplug::IByteChunk&)> apply;
};

// Copies `count` raw bytes into a new chunk, with no length prefix added.
iplug::IByteChunk Bytes(const uint8_t* data, int count)
{
  iplug::IByteChunk chunk;
  chunk.PutBytes(data, count);
  return chunk;
}

iplug::IByteChunk Bytes(const std::vector<uint8_t>& bytes)
{
  return Bytes(bytes.data(), static_cast<int>(bytes.size()));
}

// Overwrites the first four bytes, which are the length prefix, in host byte order, leaving the
// text as it was.
iplug::IByteChunk WithLength(const iplug::IByteChunk& good, int32_t length)
{
  iplug::IByteChunk chunk = good;
  std::memcpy(chunk.GetData(), &length, 4);
  return chunk;
}

// Replaces one byte. Position 4 is the first byte of the text, just behind the length.
iplug::IByteChunk WithByteAt(const iplug::IByteChunk& good, int position, uint8_t byte)
{
  iplug::IByteChunk chunk = good;
  chunk.GetData()[position] = byte;
  return chunk;
}

// Keeps the first `size` bytes of the good state.
iplug::IByteChunk CutTo(const iplug::IByteChunk& good, int size)
{
  return Bytes(good.GetData(), size);
}

// A chunk of `size` copies of one byte.
iplug::IByteChunk Filled(int size, uint8_t byte)
{
  return Bytes(std::vector<uint8_t>(static_cast<size_t>(size), byte));
}

// Built once as a static; each entry describes one way a stored state gets damaged.
const std::vector<Damage>& Damages()
{
  static const std::vector<Damage> damages = {
    {"the opening brace flipped", [](const auto& good) { return WithByteAt(good, 4, '}'); }},
    {"the opening brace a blank", [](const auto& good) { return WithByteAt(good, 4, ' '); }},
    {"the closing brace flipped", [](const auto& good) { return WithByteAt(good, good.Size() - 1, '{'); }},
    {"a name's letter flipped",
     [](const auto& good) { return WithByteAt(good, 4 + static_cast<int>(kDefaultStateText.find("\"value\"")) + 1, 'V'); }},
    {"length 0", [](const auto& good) { return WithLength(good, 0); }},
    {"length 1", [](const auto& good) { return WithLength(good, 1); }},
    {"length -1", [](const auto& good) { return WithLength(good, -1); }},
    {"length -387", [](const auto& good) { return WithLength(good, -387); }},
    {"the smallest length", [](const auto& good) { return WithLength(good, INT32_MIN); }},
    {"length one short", [](const auto& good) { return WithLength(good, 386); }},
    {"length one beyond", [](const auto& good) { return WithLength(good, 388); }},
    {"cut to nothing", [](const auto& good) { return CutTo(good, 0); }},
    {"cut to 3 bytes", [](const auto& good) { return CutTo(good, 3); }},
    {"cut to the length", [](const auto& good) { return CutTo(good, 4); }},
    {"cut to 88 bytes", [](const auto& good) { return CutTo(good, 88); }},
    {"cut by one byte", [](const auto& good) { return CutTo(good, good.Size() - 1); }},
    {"4 KiB of random bytes", [](const auto&) { return Bytes(RandomBytes(4096, 19)); }},
    {"random bytes of the state's size",
     [](const auto& good) { return Bytes(RandomBytes(static_cast<size_t>(good.Size()), 19)); }},
    {"a run of spaces", [](const auto& good) { return Filled(good.Size(), ' '); }},
    {"a run of spaces behind the length", [](const auto& good) {
       iplug::IByteChunk chunk = Filled(good.Size(), ' ');
       std::memcpy(chunk.GetData(), good.GetData(), 4);
       return chunk;
     }},
    {"zero bytes", [](const auto& good) { return Filled(good.Size(), 0); }},
  };
  return damages;
}

TEST(StateChunkDamageTest, DamagedWrittenStatesAreRefusedAndChangeNothing)
{
  iplug::IByteChunk good;
  // A temporary plug-in at its defaults writes the state that every damage starts from.
  RecordingPlugin().WriteStateChunk(good);
  // The damages above assume this exact layout, with the length first and the text ending at the
  // last byte.
  ASSERT_EQ(good.Size(), 391);

  for (const Damage& damage : Damages())
  {
    // Names the damage in every failure reported inside this loop.
    SCOPED_TRACE(damage.description);
    const iplug::IByteChunk damaged = damage.apply(good);
    RecordingPlugin plugin;
    // Held values away from the defaults show whether a refused read applied any part of the
    // state.
    for (int i = 0; i < kParameterCount; ++i)
      plugin.GetParam(i)->Set(kHeldValues[static_cast<size_t>(i)]);

    // Every damaged state must be refused, with no values changed and no hooks run.
    EXPECT_EQ(plugin.ReadStateChunk(damaged, 0), kRefused);
    EXPECT_EQ(ValuesOf(plugin), kHeldValues);
    EXPECT_TRUE(plugin.calls.empty());
  }
}

// Calls the binary reader directly, without the length-prefixed text path in front of it.
TEST(BinaryParameterReaderTest, ReadsOnlyAWholeStateOfValuesInRange)
{
  // Five doubles, 40 bytes: too short to be a whole state.
  iplug::IByteChunk forty;
  for (double value : {5.0, 0.1, 0.2, 0.3, 0.0})
    forty.Put(value);
  const struct
  {
    const char* description;
    iplug::IByteChunk chunk;
    int startPos;
    int result;
  } cases[] = {
    {"eleven values", BinaryState(kBinaryValues), 0, 88},
    {"eleven values at an offset", BinaryState(kBinaryValues, 3), 3, 91},
    {"forty bytes", forty, 0, kRefused},
    {"a negative start", BinaryState(kBinaryValues), -3, kRefused},
    {"a value out of range", BinaryState(With(kBinaryValues, kParamLevel, 2)), 0, kRefused},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    RecordingPlugin plugin;
    EXPECT_EQ(plugin.ReadParameterValues(c.chunk, c.startPos), c.result);
    // These plug-ins start at their defaults, so a refused read must leave the defaults unchanged.
    EXPECT_EQ(ValuesOf(plugin), c.result == kRefused ? kDefaults : kBinaryValues);
    EXPECT_EQ(plugin.calls, c.result == kRefused ? std::vector<RecordingPlugin::HookCall>{}
                                                  : RecordingPlugin::RecallSequence());
  }
}

} // namespace
