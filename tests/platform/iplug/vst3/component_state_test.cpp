// The plug-in's VST 3 component state: what a host stores and what a restore does.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/vst3_sdk/memory_stream.h"
#include "platform/vst3_sdk/parameter_changes.h"
#include "tests/platform/iplug/vst3/hosted_talvik.h"
#include "tests/platform/iplug/vst3/process_block.h"
#include "tests/platform/iplug/vst3/scripted_stream.h"
#include "testing/state_bytes.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::BinaryParameterState;
using talvik::testing::RandomBytes;
using talvik::testing::ScriptedStream;
using talvik::testing::Truncated;
using talvik::testing::With;
using talvik::testing::WithBytesAt;
using Bytes = std::vector<uint8>;

using HostedPlugin = talvik::testing::HostedTalvik;

// The state a plug-in with these values and the host's bypass on writes.
Bytes StateWithChangedValues()
{
  // Only six parameters change; the five left alone keep a fresh plug-in's values, the 0.5, 0.5,
  // 1.0, 1.0 and 0.0 seen in kChangedValues.
  HostedPlugin source;
  source.plugin->GetParam(kParamInput)->Set(-6.0);
  source.plugin->GetParam(kParamDist)->Set(0.8);
  source.plugin->GetParam(kParamModType)->Set(kModTypeVavezaZor);
  source.plugin->GetParam(kParamLessShrill)->Set(1.0);
  source.plugin->GetParam(kParamOversampling)->Set(kOversampling8x);
  source.plugin->GetParam(kParamDryWet)->Set(50.0);
  // With the host's bypass on, the saved word is 01 00 00 00; the damaged-state cases expect that
  // 1 to survive a refused restore.
  source.SetHostBypass(true);
  return source.SaveState();
}

const std::vector<std::string> kChangedValuesOnThePage = {
  "SPVFD(0, 0.300000)", "SPVFD(1, 0.500000)", "SPVFD(2, 0.500000)", "SPVFD(3, 0.800000)",
  "SPVFD(4, 1.000000)", "SPVFD(5, 1.000000)", "SPVFD(6, 1.000000)", "SPVFD(7, 1.000000)",
  "SPVFD(8, 0.000000)", "SPVFD(9, 0.600000)", "SPVFD(10, 0.500000)",
};

using ParameterValues = std::array<double, kParameterCount>;

// The plain values the state above restores.
const ParameterValues kChangedValues = {-6.0, 0.5, 0.5, 0.8, 1.0, 1.0,
                                        kModTypeVavezaZor, 1.0, 0.0, kOversampling8x, 50.0};

// Plain values in index order, written as the eleven doubles of the binary form; restoring them
// must produce kBinaryValuesOnThePage.
const ParameterValues kBinaryValues = {3.0, 0.25, 0.75, 0.6, 0.0, 0.0, 1.0, 1.0, 0.0, 2.0, 40.0};

const std::vector<std::string> kBinaryValuesOnThePage = {
  "SPVFD(0, 0.600000)", "SPVFD(1, 0.250000)", "SPVFD(2, 0.750000)", "SPVFD(3, 0.600000)",
  "SPVFD(4, 0.000000)", "SPVFD(5, 0.000000)", "SPVFD(6, 0.500000)", "SPVFD(7, 1.000000)",
  "SPVFD(8, 0.000000)", "SPVFD(9, 0.400000)", "SPVFD(10, 0.400000)",
};

// The saved state is the chunk from WriteStateChunk, byte for byte, followed by a 4-byte
// little-endian bypass word: 391 + 4 = 395.
TEST(ComponentStateTest, AFreshPluginWritesItsStateChunkThenBypassOff)
{
  HostedPlugin hosted;
  const Bytes state = hosted.SaveState();
  ASSERT_EQ(state.size(), 395u);

  iplug::IByteChunk chunk;
  hosted.plugin->WriteStateChunk(chunk);
  ASSERT_EQ(chunk.Size(), 391);
  EXPECT_EQ(Bytes(state.begin(), state.begin() + 391), Bytes(chunk.GetData(), chunk.GetData() + 391));
  // A fresh plug-in is not bypassed, so its word is all zeros.
  EXPECT_EQ(Bytes(state.begin() + 391, state.end()), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST(ComponentStateTest, TheHostsBypassIsTheLastWord)
{
  HostedPlugin hosted;
  hosted.SetHostBypass(true);
  const Bytes state = hosted.SaveState();
  // Only the last four bytes are checked; bypass on is written as 1 in little-endian order.
  EXPECT_EQ(Bytes(state.end() - 4, state.end()), (Bytes{0x01, 0x00, 0x00, 0x00}));
}

TEST(ComponentStateTest, AStreamThatTakesNothingGetsFalse)
{
  HostedPlugin hosted;
  // A stream that accepts no bytes makes getState report false instead of leaving a partial save;
  // a null stream is an invalid argument instead.
  ScriptedStream refusing({}, ScriptedStream::kNeverFails);
  EXPECT_EQ(hosted.component()->getState(&refusing), kResultFalse);
  EXPECT_EQ(hosted.component()->getState(nullptr), kInvalidArgument);
}

TEST(ComponentStateTest, RestoringAppliesTheValuesAndTheBypassAndRefreshesThePage)
{
  const Bytes state = StateWithChangedValues();
  HostedPlugin target;
  MemoryStream stream(state);

  ASSERT_EQ(target.component()->setState(&stream), kResultOk);
  EXPECT_EQ(target.Value(kParamInput), -6.0);
  EXPECT_EQ(target.Value(kParamDist), 0.8);
  EXPECT_EQ(target.Value(kParamModType), kModTypeVavezaZor);
  EXPECT_EQ(target.Value(kParamLessShrill), 1.0);
  EXPECT_EQ(target.Value(kParamOversampling), kOversampling8x);
  EXPECT_EQ(target.Value(kParamDryWet), 50.0);
  // Each controller value must equal the plug-in's normalized value, so what the host reads
  // matches what the sound uses.
  for (int i = 0; i < kParameterCount; ++i)
    EXPECT_EQ(target.ControllerValue(static_cast<ParamID>(i)), target.plugin->GetParam(i)->GetNormalized()) << i;
  // The bypass is a controller parameter apart from the eleven; the word 01 00 00 00 sets it to
  // 1.0.
  EXPECT_EQ(target.ControllerValue(iplug::IPlugVST3::kBypassParamId), 1.0);
  EXPECT_TRUE(target.plugin->IsHostBypassed());
  // The restore pushes each of the eleven parameters to the page once, in index order.
  EXPECT_EQ(target.view.scripts, kChangedValuesOnThePage);
}

TEST(ComponentStateTest, ARestoredBypassIsKeptInTheNextStateAndPassesTheInputOnLate)
{
  const Bytes state = StateWithChangedValues();
  // The same checks run before any set-up and while active, since a restore can come in either
  // stage.
  for (const bool active : {false, true})
  {
    SCOPED_TRACE(active ? "active" : "not yet active");
    HostedPlugin target;
    if (active)
    {
      ProcessSetup setup{kRealtime, kSample64, 256, 48000.0};
      ASSERT_EQ(target.processor()->setupProcessing(setup), kResultOk);
      ASSERT_EQ(target.component()->setActive(true), kResultOk);
    }
    MemoryStream stream(state);
    ASSERT_EQ(target.component()->setState(&stream), kResultOk);
    // Saving right after the restore gives back identical bytes, bypass word included.
    EXPECT_EQ(target.SaveState(), state);

    // Through, by the 5 samples of latency that 8x reports.
    talvik::testing::ProcessBlock block(256, 2);
    ASSERT_EQ(target.processor()->process(block.data), kResultOk);
    ASSERT_EQ(target.processor()->getLatencySamples(), 5u);
    // With the bypass on, output sample n is input sample n - 5 and the first five are zero; for
    // example, output 7 equals input 2.
    for (size_t c = 0; c < 2; ++c)
      for (size_t n = 0; n < 256; ++n)
        ASSERT_EQ(block.outputs[c][n], n < 5 ? 0.0 : block.inputs[c][n - 5]) << c << " " << n;

    // A state with the bypass off switches it off again.
    Bytes bypassOff = state;
    // The word 01 00 00 00 is the last four bytes; zeroing its first and last byte leaves it all
    // zeros.
    bypassOff.back() = 0x00;
    bypassOff[bypassOff.size() - 4] = 0x00;
    MemoryStream offStream(bypassOff);
    ASSERT_EQ(target.component()->setState(&offStream), kResultOk);
    EXPECT_FALSE(target.plugin->IsHostBypassed());
    // The next save carries the zeroed word, so the bypass off is kept as well.
    EXPECT_EQ(target.SaveState(), bypassOff);
  }
}

TEST(ComponentStateTest, TheBinaryParameterStateIsReadAndTheBypassWordFollowsIt)
{
  Bytes state = BinaryParameterState(kBinaryValues);
  // 3.0 begins with four zero bytes: a length of 0 starts no state chunk.
  ASSERT_EQ(state.size(), 88u);
  // Eleven doubles make 88 bytes; the appended word brings the state to 92.
  state.insert(state.end(), {0x01, 0x00, 0x00, 0x00});
  HostedPlugin target;
  MemoryStream stream(state);

  ASSERT_EQ(target.component()->setState(&stream), kResultOk);
  for (int i = 0; i < kParameterCount; ++i)
    EXPECT_EQ(target.Value(i), kBinaryValues[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(target.ControllerValue(iplug::IPlugVST3::kBypassParamId), 1.0);
  // A binary restore pushes one page script per parameter, as a chunk restore does.
  EXPECT_EQ(target.view.scripts.size(), 11u);
}

// Appends a word, four zero bytes by default; for example, WithWord(WithWord(binary), {0x00})
// gives 88 + 4 + 1 = 93 bytes.
Bytes WithWord(Bytes state, Bytes word = {0x00, 0x00, 0x00, 0x00})
{
  state.insert(state.end(), word.begin(), word.end());
  return state;
}

TEST(ComponentStateTest, ADamagedStateIsRefusedAndChangesNothing)
{
  const Bytes whole = StateWithChangedValues();
  // The chunk's text lies between its 4-byte length and the bypass word.
  std::string text(whole.begin() + 4, whole.end() - 4);
  const std::string lessShrillOn = R"("name":"Less shrill","value":1.0)";
  ASSERT_NE(text.find(lessShrillOn), std::string::npos);
  // A quoted text now stands where the parser expects a number.
  text.replace(text.find(lessShrillOn), lessShrillOn.size(), R"("name":"Less shrill","value":"on")");
  // Rebuilds the little-endian length from the new text's size; only the low two bytes are set,
  // which holds while the text stays under 65536 bytes.
  Bytes wrongType = {static_cast<uint8>(text.size()), static_cast<uint8>(text.size() >> 8), 0, 0};
  wrongType.insert(wrongType.end(), text.begin(), text.end());
  wrongType.insert(wrongType.end(), {0x01, 0x00, 0x00, 0x00});

  // The binary state without any bypass word, 88 bytes, is the base of the binary cases.
  const Bytes binary = BinaryParameterState(kBinaryValues);

  const struct
  {
    const char* description;
    Bytes state;
    // A case keeps reads that never fail unless it names a failing rule.
    ScriptedStream::FailureRule rule = ScriptedStream::kNeverFails;
  } cases[] = {
    // Read as eleven doubles, half a project's state used to switch the host's bypass on.
    {"cut in half", Truncated(whole, whole.size() / 2)},
    {"the text cut by one byte", Truncated(whole, whole.size() - 5)},
    {"a value of the wrong type", wrongType},
    {"the opening brace flipped", WithBytesAt(whole, 4, {'}'})},
    {"length 0", WithBytesAt(whole, 0, {0, 0, 0, 0})},
    {"length 1", WithBytesAt(whole, 0, {1, 0, 0, 0})},
    {"length -1", WithBytesAt(whole, 0, {0xFF, 0xFF, 0xFF, 0xFF})},
    {"4 KiB of random bytes", RandomBytes(4096, 19)},
    {"a run of spaces", Bytes(whole.size(), ' ')},
    {"an empty stream", Bytes{}},
    {"a stream whose last read fails", whole, ScriptedStream::kFailsShortReads},
    {"a stream whose only read fails", WithWord(binary), ScriptedStream::kFailsShortReads},
    {"a binary state cut inside its values", Truncated(binary, 40)},
    {"a binary state with half a bypass word", WithWord(binary, {0x01, 0x00})},
    {"a binary state with a byte too many", WithWord(WithWord(binary), {0x00})},
    {"a binary state with a value out of range",
     WithWord(BinaryParameterState(With(kBinaryValues, kParamInput, 15.5)))},
    {"a binary state with a value that is not a number",
     WithWord(BinaryParameterState(With(kBinaryValues, kParamModType, std::nan(""))))},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    // Each target first restores the whole good state, so that any change made by a refused
    // restore would show.
    HostedPlugin target;
    MemoryStream good(whole);
    ASSERT_EQ(target.component()->setState(&good), kResultOk);
    // The page scripts of that good restore are cleared, so only scripts sent by the damaged
    // restore would remain.
    target.view.scripts.clear();
    const Bytes before = target.SaveState();
    std::vector<double> controllerBefore;
    for (int i = 0; i < kParameterCount; ++i)
      controllerBefore.push_back(target.ControllerValue(static_cast<ParamID>(i)));
    // Under kFailsShortReads the whole 395 bytes come as 128, 128, 128 and a failing 11; the
    // binary state with its word, 92 bytes, fails on its first and only read.
    ScriptedStream stream(c.state, c.rule);

    // Every damaged input must be refused with false and leave the saved bytes and each controller
    // value as they were, with no seek and nothing sent to the page.
    EXPECT_EQ(target.component()->setState(&stream), kResultFalse);
    EXPECT_EQ(target.SaveState(), before);
    for (int i = 0; i < kParameterCount; ++i)
      EXPECT_EQ(target.ControllerValue(static_cast<ParamID>(i)), controllerBefore[static_cast<size_t>(i)]) << i;
    // The good state's word was 1, so a bypass switched off by a partial read would show here.
    EXPECT_EQ(target.ControllerValue(iplug::IPlugVST3::kBypassParamId), 1.0);
    EXPECT_TRUE(stream.seeks.empty());
    EXPECT_TRUE(target.view.scripts.empty());
  }
}

// Streams that end before the bypass word: the values apply either way; whether the read
// of nothing behind them succeeds decides the bypass.
TEST(ComponentStateTest, AStreamEndingBeforeTheBypassWordAppliesTheValues)
{
  Bytes chunkOnly = StateWithChangedValues();
  // Cutting at 391 keeps the whole chunk and drops the whole bypass word.
  chunkOnly.resize(391);
  const struct
  {
    const char* what;
    Bytes state;
    ParameterValues values;
    std::vector<std::string> page;
  } states[] = {
    {"the binary state", BinaryParameterState(kBinaryValues), kBinaryValues, kBinaryValuesOnThePage},
    {"the state chunk", chunkOnly, kChangedValues, kChangedValuesOnThePage},
    {"the state chunk and half a word", WithWord(chunkOnly, {0x01, 0x00}), kChangedValues, kChangedValuesOnThePage},
  };
  // The two rules differ only in the final read, which finds no bytes: one returns success, the
  // other failure.
  const struct
  {
    const char* what;
    ScriptedStream::FailureRule rule;
    tresult result;
  } reads[] = {
    {"a read of nothing succeeds", ScriptedStream::kNeverFails, kResultOk},
    {"a read of nothing fails", ScriptedStream::kFailsEmptyReads, kResultFalse},
  };
  // Three states by two read rules make six runs.
  for (const auto& s : states)
    for (const auto& r : reads)
    {
      SCOPED_TRACE(std::string(s.what) + ", " + r.what);
      HostedPlugin target;
      // The bypass starts at 1.0, so that a word read as zero visibly switches it off.
      target.controller()->setParamNormalized(iplug::IPlugVST3::kBypassParamId, 1.0);
      ScriptedStream stream(s.state, r.rule);

      // The result follows the read rule alone; a failed empty read still leaves the values
      // applied, as checked below.
      EXPECT_EQ(target.component()->setState(&stream), r.result);
      for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ(target.Value(i), s.values[static_cast<size_t>(i)]) << i;
      EXPECT_TRUE(stream.seeks.empty());
      // Host and page show the values the sound uses either way.
      for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ(target.ControllerValue(static_cast<ParamID>(i)), target.plugin->GetParam(i)->GetNormalized()) << i;
      EXPECT_EQ(target.view.scripts, s.page);
      // Read, the word's missing bytes are 0: bypass on only from the half word's 1.
      // Unread, the bypass stays as it was.
      const bool halfWordOn = s.state.size() == chunkOnly.size() + 2;
      // Worked through: the half word 01 00 filled with zeros reads as 01 00 00 00, bypass 1.0. An
      // all-zero word behind the chunk or binary state gives 0.0. A failed empty read leaves the
      // 1.0 set above.
      EXPECT_EQ(target.ControllerValue(iplug::IPlugVST3::kBypassParamId),
                r.result == kResultOk ? (halfWordOn ? 1.0 : 0.0) : 1.0);
    }
}

TEST(ComponentStateTest, OnlyWaveLabKeepsTheBytesOfAReadThatReportsFailure)
{
  const Bytes state = StateWithChangedValues();
  struct Case
  {
    std::string host;
    bool applied;
  };
  // Only the first host name expects a failing read's bytes to be kept and the state applied; the
  // other two expect a refusal.
  const Case cases[] = {
    {"WaveLab Pro 12", true},
    {"WaveLab Elements 12", false},
    {"Cubase 13", false},
  };
  for (const Case& c : cases)
  {
    // The host name given at construction decides how a read that reports failure is treated.
    HostedPlugin target(c.host);
    // The fourth piece brings the last 11 bytes and reports failure for coming up short.
    ScriptedStream stream(state, ScriptedStream::kFailsShortReads);
    const tresult result = target.component()->setState(&stream);
    if (c.applied)
    {
      EXPECT_EQ(result, kResultOk) << c.host;
      EXPECT_EQ(target.Value(kParamDist), 0.8) << c.host;
      EXPECT_EQ(target.ControllerValue(iplug::IPlugVST3::kBypassParamId), 1.0) << c.host;
    }
    else
    {
      // Without its last piece the state is cut short, and refused.
      EXPECT_EQ(result, kResultFalse) << c.host;
      // Refused, Dist keeps a fresh plug-in's 0.0 instead of the state's 0.8.
      EXPECT_EQ(target.Value(kParamDist), 0.0) << c.host;
    }
  }
}

TEST(ComponentStateTest, TheStateIsReadInPiecesOfAtMost128Bytes)
{
  HostedPlugin target;
  // The stream records the size asked for by each read, so the piece sizes can be compared
  // afterwards.
  ScriptedStream stream(StateWithChangedValues(), ScriptedStream::kNeverFails);
  ASSERT_EQ(target.component()->setState(&stream), kResultOk);
  // Four pieces bring the 395 bytes, bypass word included; a fifth brings nothing.
  EXPECT_EQ(stream.requestedReads, (std::vector<int32>{128, 128, 128, 128, 128}));
  // The end is found by a read that brings nothing, never by seeking.
  EXPECT_TRUE(stream.seeks.empty());
}

// The bypass word is the one behind the state in the bytes read, wherever the host's
// stream stood and whether or not it can seek.
TEST(ComponentStateTest, TheBypassWordIsReadWhereverTheStreamStartsAndWithoutSeeking)
{
  const Bytes bypassOn = StateWithChangedValues();
  // Only the word's first byte is zeroed, turning 01 00 00 00 into all zeros.
  const Bytes bypassOff = WithBytesAt(bypassOn, bypassOn.size() - 4, {0x00});
  const Bytes binaryOn = WithWord(BinaryParameterState(kBinaryValues), {0x01, 0x00, 0x00, 0x00});
  // Bytes of the host's own in front of the plug-in's, as in a project file.
  const auto inProject = [](const Bytes& state) {
    // Thirty-seven random bytes from seed 5 come first; the stream starts at offset 37, so the
    // plug-in's bytes are the first it reads.
    Bytes project = talvik::testing::RandomBytes(37, 5);
    project.insert(project.end(), state.begin(), state.end());
    return project;
  };
  const struct
  {
    const char* what;
    Bytes bytes;
    int64 start;
    ScriptedStream::Seeking seeking;
    ParameterValues values;
    double bypass;
  } cases[] = {
    {"bypass on, at the start", bypassOn, 0, ScriptedStream::kSeeks, kChangedValues, 1.0},
    {"bypass on, inside a project", inProject(bypassOn), 37, ScriptedStream::kSeeks, kChangedValues, 1.0},
    {"bypass off, inside a project", inProject(bypassOff), 37, ScriptedStream::kSeeks, kChangedValues, 0.0},
    {"bypass on, a stream that cannot seek", bypassOn, 0, ScriptedStream::kCannotSeek, kChangedValues, 1.0},
    {"binary state, inside a project that cannot seek", inProject(binaryOn), 37, ScriptedStream::kCannotSeek,
     kBinaryValues, 1.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    HostedPlugin target;
    // The opposite of what the state holds, so that the word must be read to match.
    target.controller()->setParamNormalized(iplug::IPlugVST3::kBypassParamId, 1.0 - c.bypass);
    // The stream starts at c.start and either seeks or refuses to; in both cases the word must be
    // taken as the four bytes after the state.
    ScriptedStream stream(c.bytes, ScriptedStream::kNeverFails, c.start, c.seeking);

    EXPECT_EQ(target.component()->setState(&stream), kResultOk);
    for (int i = 0; i < kParameterCount; ++i)
      EXPECT_EQ(target.Value(i), c.values[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(target.ControllerValue(iplug::IPlugVST3::kBypassParamId), c.bypass);
    // The plug-in's own bypass flag must follow the word, just as the controller value does.
    EXPECT_EQ(target.plugin->IsHostBypassed(), c.bypass == 1.0);
  }
}

TEST(ComponentStateTest, WithoutAStreamNothingIsRead)
{
  HostedPlugin target;
  // A null stream is an invalid argument rather than a refused state.
  EXPECT_EQ(target.component()->setState(nullptr), kInvalidArgument);
}

} // namespace
