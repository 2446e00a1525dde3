#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/plugin/recording_plugin.h"

namespace
{

using talvik::testing::RecordingPlugin;
using talvik::testing::ValuesOf;

const std::string kDefaultStateText =
  R"({"params":[{"name":"Input","value":0.0},{"name":"Tone","value":0.5},{"name":"Level","value":0.5},)"
  R"({"name":"Dist","value":0.0},{"name":"Analog Emulation","value":1.0},{"name":"Analog Hiss","value":1.0},)"
  R"({"name":"Mod Type","value":0.0},{"name":"Less shrill","value":0.0},{"name":"Bypass","value":0.0},)"
  R"({"name":"Oversampling","value":5.0},{"name":"Dry / Wet","value":100.0}],"version":"2.0.0"})";

const std::array<double, kParameterCount> kDefaults = {0, 0.5, 0.5, 0, 1, 1, 0, 0, 0, 5, 100};

// A chunk holding `prefix` filler bytes, then the length of the text, then the text.
iplug::IByteChunk StateChunkOf(const std::string& text, int prefix = 0,
                               std::optional<int32_t> length = std::nullopt)
{
  iplug::IByteChunk chunk;
  for (int i = 0; i < prefix; ++i)
    chunk.Put(uint8_t{0xEE});
  chunk.Put(length.value_or(static_cast<int32_t>(text.size())));
  chunk.PutBytes(text.data(), static_cast<int>(text.size()));
  return chunk;
}


TEST(StateChunkWriteTest, DefaultsGiveTheExactCompactDocument)
{
  RecordingPlugin plugin;
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plugin.WriteStateChunk(chunk));

  ASSERT_EQ(kDefaultStateText.size(), 387u);
  ASSERT_EQ(chunk.Size(), 391);
  const uint8_t lengthBytes[] = {0x83, 0x01, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(chunk.GetData(), lengthBytes, 4), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.GetData()) + 4, 387), kDefaultStateText);
}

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
  const std::array<double, kParameterCount> values = {-3.7, 0.123456789, 1, 0.01, 0, 1, 2, 1, 1, 0, 33.3};
  for (int i = 0; i < kParameterCount; ++i)
    source.GetParam(i)->Set(values[static_cast<size_t>(i)]);
  iplug::IByteChunk chunk;
  for (int i = 0; i < 8; ++i)
    chunk.Put(uint8_t{0});
  source.WriteStateChunk(chunk);

  RecordingPlugin target;
  int32_t length = 0;
  chunk.Get(&length, 8);
  EXPECT_EQ(target.ReadStateChunk(chunk, 8), 8 + 4 + length);
  EXPECT_EQ(ValuesOf(target), values);
  EXPECT_EQ(target.calls, RecordingPlugin::RecallSequence());
}

struct ReadCase
{
  const char* description;
  std::function<iplug::IByteChunk()> chunk;
  int startPos;
  // Expected result; kFallback means "whatever the binary reader gives for this chunk".
  int result;
  // Parameters expected to differ from their defaults afterwards.
  std::vector<std::pair<int, double>> changed;
};

constexpr int kFallback = -1000;
constexpr int kRefused = iplug::IPlugBase::kStateRefused;

// The binary reader's position for a chunk read from startPos.
int BinaryReaderResult(const iplug::IByteChunk& chunk, int startPos)
{
  if (startPos < 0)
    return startPos;
  return chunk.Size() - startPos >= 8 * kParameterCount ? startPos + 8 * kParameterCount : -1;
}

std::string Params(const std::string& elements)
{
  return R"({"params":[)" + elements + R"(],"version":"2.0.0"})";
}

int TextEnd(const std::string& text, int prefix = 0)
{
  return prefix + 4 + static_cast<int>(text.size());
}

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

    // A length of at least 2 and a "{" announce a JSON state; one that is cut short or
    // damaged is refused whole.
    {"boolean value", [] { return StateChunkOf(Params(R"({"name":"Bypass","value":true})")); }, 0, kRefused, {}},
    {"null value", [] { return StateChunkOf(Params(R"({"name":"Bypass","value":null})")); }, 0, kRefused, {}},
    {"missing value", [] { return StateChunkOf(Params(R"({"name":"Bypass"})")); }, 0, kRefused, {}},
    {"text value", [] { return StateChunkOf(Params(R"({"name":"Bypass","value":"1"})")); }, 0, kRefused, {}},
    {"a good element before a bad one",
     [] { return StateChunkOf(Params(R"({"name":"Tone","value":0.2},{"name":"Bypass","value":"1"})")); }, 0,
     kRefused, {}},
    {"element without a name", [] { return StateChunkOf(Params(R"({"value":1})")); }, 0, kRefused, {}},
    {"name that is a number", [] { return StateChunkOf(Params(R"({"name":1,"value":1})")); }, 0, kRefused, {}},
    {"element that is a number", [] { return StateChunkOf(Params("1")); }, 0, kRefused, {}},
    {"element that is null", [] { return StateChunkOf(Params("null")); }, 0, kRefused, {}},
    {"element that is an array", [] { return StateChunkOf(Params("[]")); }, 0, kRefused, {}},
    {"params an object with members", [] { return StateChunkOf(R"({"params":{"a":1}})"); }, 0, kRefused, {}},
    {"params a number", [] { return StateChunkOf(R"({"params":5})"); }, 0, kRefused, {}},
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

    // Bytes that do not announce a JSON state: the binary reader decides.
    {"root an array", [] { return StateChunkOf("[]"); }, 0, kFallback, {}},
    {"root a number", [] { return StateChunkOf("3"); }, 0, kFallback, {}},
    {"blank before a damaged document", [] { return StateChunkOf(" {} {}"); }, 0, kFallback, {}},
    {"length of one", [] { return StateChunkOf("{}", 0, 1); }, 0, kFallback, {}},
    {"no brace behind a length beyond the chunk", [] { return StateChunkOf("[1,", 0, 400); }, 0, kFallback, {}},
    {"nothing behind the length", [] { return StateChunkOf("", 0, 2); }, 0, kFallback, {}},
    {"negative length", [] { return StateChunkOf("{}", 0, -2); }, 0, kFallback, {}},
    {"negative start", [] { return StateChunkOf("{}"); }, -4, kFallback, {}},
  };
  return cases;
}

void PrintTo(const ReadCase& c, std::ostream* out)
{
  *out << c.description;
}

class StateChunkReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(StateChunkReadTest, AppliesWhatItFindsAndRunsTheHooksOnce)
{
  const ReadCase& c = GetParam();
  const iplug::IByteChunk chunk = c.chunk();
  RecordingPlugin plugin;
  const int result = plugin.ReadStateChunk(chunk, c.startPos);

  const int expected = c.result == kFallback ? BinaryReaderResult(chunk, c.startPos) : c.result;
  EXPECT_EQ(result, expected);
  // A refused state changes nothing and tells nobody.
  EXPECT_EQ(plugin.calls, c.result == kRefused ? std::vector<RecordingPlugin::HookCall>{}
                                                : RecordingPlugin::RecallSequence());
  if (c.result != kFallback)
  {
    auto values = kDefaults;
    for (const auto& [index, value] : c.changed)
      values[static_cast<size_t>(index)] = value;
    EXPECT_EQ(ValuesOf(plugin), values);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StateChunkReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& testInfo) {
                           std::string name = testInfo.param.description;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

iplug::IByteChunk BinaryState(const std::array<double, kParameterCount>& values, int prefix = 0)
{
  iplug::IByteChunk chunk;
  for (int i = 0; i < prefix; ++i)
    chunk.Put(uint8_t{0});
  for (double value : values)
    chunk.Put(value);
  return chunk;
}

TEST(StateChunkFallbackTest, BinaryStateIsReadByTheBinaryReader)
{
  // The first double, 0.0, reads as a text length of 0.
  const std::array<double, kParameterCount> values = {0, 0.25, 0.75, 1, 0, 0, 2, 1, 1, 3, 40};
  RecordingPlugin plugin;
  EXPECT_EQ(plugin.ReadStateChunk(BinaryState(values, 6), 6), 6 + 88);
  EXPECT_EQ(ValuesOf(plugin), values);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
}

TEST(StateChunkFallbackTest, ZeroLengthWithEightyEightBytesBehindIt)
{
  iplug::IByteChunk chunk;
  chunk.Put(int32_t{0});
  for (int i = 0; i < 11; ++i)
    chunk.Put(0.5);
  RecordingPlugin plugin;
  // The length field is read as part of the first double.
  EXPECT_EQ(plugin.ReadStateChunk(chunk, 0), 88);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
}

TEST(StateChunkFallbackTest, FewerThanFourBytesSetOnlyTheFirstParameter)
{
  RecordingPlugin plugin;
  plugin.GetParam(kParamInput)->Set(7);
  plugin.GetParam(kParamTone)->Set(0.9);
  iplug::IByteChunk chunk;
  chunk.PutBytes("{}", 2);
  EXPECT_EQ(plugin.ReadStateChunk(chunk, 0), -1);
  EXPECT_EQ(plugin.GetParam(kParamInput)->Value(), 0);
  EXPECT_EQ(plugin.GetParam(kParamTone)->Value(), 0.9);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
}

TEST(StateChunkFallbackTest, ValuesStoredBeforeTheErrorStay)
{
  // Too short for the binary reader to reach "Dry / Wet", which the document set first;
  // the blank keeps it from announcing a JSON state.
  const std::string text = R"( {"params":[{"name":"Dry / Wet","value":20},{"value":true}]})";
  ASSERT_LT(text.size() + 4, 80u);
  RecordingPlugin plugin;
  EXPECT_EQ(plugin.ReadStateChunk(StateChunkOf(text), 0), -1);
  EXPECT_EQ(plugin.GetParam(kParamDryWet)->Value(), 20);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
}

TEST(BinaryParameterReaderTest, FortyBytesSetTheFirstFiveAndZeroTheSixth)
{
  RecordingPlugin plugin;
  plugin.GetParam(kParamModType)->Set(2);
  iplug::IByteChunk chunk;
  for (double value : {5.0, 0.1, 0.2, 0.3, 0.0})
    chunk.Put(value);
  EXPECT_EQ(plugin.ReadParameterValues(chunk, 0), -1);
  const std::array<double, kParameterCount> expected = {5, 0.1, 0.2, 0.3, 0, 0, 2, 0, 0, 5, 100};
  EXPECT_EQ(ValuesOf(plugin), expected);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
}

TEST(BinaryParameterReaderTest, NegativeStartReadsNothingAndGivesTheStart)
{
  RecordingPlugin plugin;
  EXPECT_EQ(plugin.ReadParameterValues(BinaryState(kDefaults), -3), -3);
  EXPECT_EQ(ValuesOf(plugin), kDefaults);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
}

} // namespace
