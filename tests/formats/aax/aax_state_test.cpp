/*
 * Tests how the plug-in saves, restores and compares its state through the AAX chunk calls, using
 * one chunk ID throughout. LoggingPlugin routes parameter changes, host value requests and page
 * scripts into one log, so the order of these side effects can be checked. Each page script also
 * records the host's change count at the moment it runs. StateOf, StateText and RecordOf build the
 * bytes and chunk records fed to GetChunk, SetChunk and CompareActiveChunk. Damaged input must be
 * refused with nothing logged, and with no change to the state or to the change count.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_effect_parameters.h"
#include "plugin/talvik_quorvel.h"
#include "testing/state_bytes.h"
#include "tools/aax_host/stand_in_controller.h"

namespace
{

using talvik::testing::BinaryParameterState;
using talvik::testing::RandomBytes;
using talvik::testing::Truncated;
using talvik::testing::WithBytesAt;

using Lines = std::vector<std::string>;

// Every chunk call in these tests uses this ID unless a case swaps in another on purpose.
const AAX_CTypeID kChunkID = AAX_FourCharCode("zTmg");

// The plug-in with the hook, the host's automation and the page writing into one log.
class LoggingPlugin : public TalvikQuorvel, public AAX_IAutomationDelegate, public iplug::IWebView
{
public:
  // The plug-in attaches itself as its own web view, so scripts it sends to the page land in log.
  LoggingPlugin() : TalvikQuorvel(iplug::InstanceInfo{}) { AttachWebView(this); }

  // Logs the index and the numeric source before passing the change on, so a change appears in the
  // log before anything it triggers.
  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    log.push_back("change " + std::to_string(paramIdx) + " " + std::to_string(static_cast<int>(source)));
    TalvikQuorvel::HandleParameterChange(paramIdx, source, sampleOffset);
  }
  // Records the automation request and accepts it without applying any value.
  AAX_Result PostSetValueRequest(const char* parameterID, double value) override
  {
    log.push_back("request " + std::string(parameterID) + " " + std::to_string(value));
    return AAX_SUCCESS;
  }
  void LoadPageText(const std::string&) override {}
  // Reads the change count at the moment each script arrives, so the log shows whether counting
  // happened before or after the page was told.
  void EvaluateJavaScript(const std::string& script) override
  {
    int32_t changes = -1;
    GetNumberOfChanges(&changes);
    log.push_back(script + " at change " + std::to_string(changes));
  }

  Lines log;
};

// The bytes WriteStateChunk produces, which GetChunk output is compared against.
std::vector<uint8_t> StateOf(const TalvikQuorvel& plugin)
{
  iplug::IByteChunk chunk;
  plugin.WriteStateChunk(chunk);
  return {chunk.GetData(), chunk.GetData() + chunk.Size()};
}

// Wraps any text as a state chunk: a 32-bit length, then the text bytes. This matches the four
// leading bytes that StateOf output carries before its JSON, which lets tests hand-craft
// documents.
std::vector<uint8_t> StateText(const std::string& text)
{
  iplug::IByteChunk chunk;
  chunk.Put(static_cast<int32_t>(text.size()));
  chunk.PutBytes(text.data(), static_cast<int>(text.size()));
  return {chunk.GetData(), chunk.GetData() + chunk.Size()};
}

// The record points into bytes without copying, so bytes must outlive the record and must not be
// resized while it is used.
AAX_SPlugInChunk RecordOf(std::vector<uint8_t>& bytes)
{
  AAX_SPlugInChunk record;
  record.fChunkID = kChunkID;
  record.fSize = static_cast<int32_t>(bytes.size());
  record.fData = bytes.data();
  return record;
}

// For the default state, the size query and the written chunk agree at 391 bytes, and the bytes
// written equal StateOf.
TEST(AAXStateTest, AFreshPlugInOffersItsStateAsOneChunk)
{
  LoggingPlugin plugin;
  uint32_t size = 0;
  ASSERT_EQ(plugin.GetChunkSize(kChunkID, &size), AAX_SUCCESS);
  EXPECT_EQ(size, 391u);

  std::vector<uint8_t> room(size);
  AAX_SPlugInChunk record;
  record.fData = room.data();
  ASSERT_EQ(plugin.GetChunk(kChunkID, &record), AAX_SUCCESS);
  EXPECT_EQ(record.fSize, 391);
  EXPECT_EQ(room, StateOf(plugin));
}

// Only index 0 names a chunk. An out-of-range index or an unknown ID returns an error and sets the
// out value to zero; the values are prefilled with nonzero numbers to show that write.
TEST(AAXStateTest, OtherIndexesAndIDsAreRefused)
{
  LoggingPlugin plugin;
  AAX_CTypeID id = 0xFFFFFFFF;
  EXPECT_EQ(plugin.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, 0x7A546D67u);
  EXPECT_EQ(plugin.GetChunkIDFromIndex(1, &id), -20006);
  EXPECT_EQ(id, 0u);
  uint32_t size = 1;
  EXPECT_EQ(plugin.GetChunkSize(AAX_FourCharCode("TlVk"), &size), -20007);
  EXPECT_EQ(size, 0u);
}

// The fSize of 7 passed in is not what limits the write; the room is whatever the last size query
// reported. Once the state grows by one byte, GetChunk fails, leaves the 0xEE fill untouched and
// keeps fSize at 7. A new query then gives 392, and the call succeeds.
TEST(AAXStateTest, GetChunkNeverWritesBeyondTheRoomOfTheSizeQuery)
{
  LoggingPlugin plugin;
  uint32_t size = 0;
  plugin.GetChunkSize(kChunkID, &size);
  ASSERT_EQ(size, 391u);
  std::vector<uint8_t> room(size, 0xEE);
  AAX_SPlugInChunk record;
  record.fSize = 7;
  record.fData = room.data();

  // "-3.7" is one character longer than "0.0".
  plugin.GetParam(kParamInput)->Set(-3.7);
  EXPECT_EQ(plugin.GetChunk(kChunkID, &record), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(record.fSize, 7);
  EXPECT_EQ(room, std::vector<uint8_t>(391, 0xEE));

  plugin.GetChunkSize(kChunkID, &size);
  ASSERT_EQ(size, 392u);
  room.assign(size, 0xEE);
  record.fData = room.data();
  ASSERT_EQ(plugin.GetChunk(kChunkID, &record), AAX_SUCCESS);
  EXPECT_EQ(record.fSize, 392);

  // A shorter state fits the room it was given.
  plugin.GetParam(kParamInput)->Set(0.0);
  ASSERT_EQ(plugin.GetChunk(kChunkID, &record), AAX_SUCCESS);
  EXPECT_EQ(record.fSize, 391);
  EXPECT_EQ(std::vector<uint8_t>(room.begin(), room.begin() + 391), StateOf(plugin));
}

// Restores five changed values and checks the order of side effects. First comes a change for
// every parameter, then a host request for each parameter, then a page script for each parameter
// while the change count is still 0. Only after all of them does the count become 1.
TEST(AAXStateTest, SetChunkAppliesTheStateThenTellsTheHostThenThePageThenCounts)
{
  TalvikQuorvel source(iplug::InstanceInfo{});
  source.GetParam(kParamInput)->Set(-6.0);
  source.GetParam(kParamDist)->Set(0.8);
  source.GetParam(kParamModType)->Set(2);
  source.GetParam(kParamOversampling)->Set(0);
  source.GetParam(kParamDryWet)->Set(50);
  std::vector<uint8_t> bytes = StateOf(source);

  LoggingPlugin plugin;
  talvik::aax_host::StandInController controller(48000.0, AAX_eStemFormat_Stereo);
  plugin.Initialize(&controller, &plugin);
  // Drops whatever Initialize logged, so only the effects of SetChunk are compared.
  plugin.log.clear();
  const AAX_SPlugInChunk record = RecordOf(bytes);
  ASSERT_EQ(plugin.SetChunk(kChunkID, &record), AAX_SUCCESS);

  // Normalized values the host and the page are expected to receive, one per parameter in index
  // order.
  const double normalized[kParameterCount] = {0.3, 0.5, 0.5, 0.8, 1, 1, 1, 0, 0, 0, 0.5};
  Lines expected;
  for (int i = 0; i < kParameterCount; ++i)
    expected.push_back("change " + std::to_string(i) + " 2");
  // Host request IDs are expected to be one above the parameter index, and every change carries
  // source value 2.
  for (int i = 0; i < kParameterCount; ++i)
    expected.push_back("request " + std::to_string(i + 1) + " " + std::to_string(normalized[i]));
  for (int i = 0; i < kParameterCount; ++i)
  {
    char script[64];
    // %f prints six decimals, as std::to_string does for a double, so both spellings of the same
    // value match.
    std::snprintf(script, sizeof script, "SPVFD(%i, %f)", i, normalized[i]);
    expected.push_back(std::string(script) + " at change 0");
  }
  EXPECT_EQ(plugin.log, expected);
  int32_t changes = 0;
  plugin.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
  for (int i = 0; i < kParameterCount; ++i)
    EXPECT_EQ(plugin.GetParam(i)->Value(), source.GetParam(i)->Value()) << i;
}

// Eleven raw doubles with no length prefix are read as a binary state instead of being refused,
// and the restore counts as one change.
TEST(AAXStateTest, AChunkThatIsNoStateDocumentIsStillApplied)
{
  iplug::IByteChunk binary;
  for (double value : {3.0, 0.25, 0.75, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 2.0, 40.0})
    binary.Put(value);
  std::vector<uint8_t> bytes(binary.GetData(), binary.GetData() + binary.Size());
  LoggingPlugin plugin;
  const AAX_SPlugInChunk record = RecordOf(bytes);
  ASSERT_EQ(plugin.SetChunk(kChunkID, &record), AAX_SUCCESS);
  EXPECT_EQ(plugin.GetParam(kParamInput)->Value(), 3.0);
  EXPECT_EQ(plugin.GetParam(kParamDryWet)->Value(), 40.0);
  int32_t changes = 0;
  plugin.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
}

// Every damaged chunk must be refused with AAX_ERROR_INVALID_ARGUMENT, leave no log entry, keep
// the state bytes identical and leave the change count at 0.
TEST(AAXStateTest, ADamagedJsonChunkIsRefusedAndChangesNothing)
{
  TalvikQuorvel source(iplug::InstanceInfo{});
  source.GetParam(kParamBypass)->Set(1);
  source.GetParam(kParamInput)->Set(-6.0);
  const std::vector<uint8_t> whole = StateOf(source);
  // Skips the four length bytes to reach the JSON text, then replaces the Bypass number with a
  // boolean, so only the value's type is wrong.
  std::string text(whole.begin() + 4, whole.end());
  const std::string bypassOn = R"("name":"Bypass","value":1.0)";
  const size_t at = text.find(bypassOn);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, bypassOn.size(), R"("name":"Bypass","value":true)");
  const std::vector<uint8_t> wrongType = StateText(text);

  // Builds a raw-double state with inputValue in the first slot, then grows or shrinks it by
  // extraBytes so that its length is off.
  const auto binaryState = [](double inputValue, int extraBytes) {
    std::vector<uint8_t> bytes =
      BinaryParameterState(std::array{inputValue, 0.25, 0.75, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 2.0, 40.0});
    bytes.resize(static_cast<size_t>(static_cast<int>(bytes.size()) + extraBytes), 0);
    return bytes;
  };

  const struct
  {
    const char* description;
    std::vector<uint8_t> bytes;
  } cases[] = {
    {"cut in half", Truncated(whole, whole.size() / 2)},
    {"cut by one byte", Truncated(whole, whole.size() - 1)},
    {"a value of the wrong type", wrongType},
    {"the opening brace flipped", WithBytesAt(whole, 4, {'}'})},
    {"length 0", WithBytesAt(whole, 0, {0, 0, 0, 0})},
    {"length 1", WithBytesAt(whole, 0, {1, 0, 0, 0})},
    {"length -1", WithBytesAt(whole, 0, {0xFF, 0xFF, 0xFF, 0xFF})},
    {"4 KiB of random bytes", RandomBytes(4096, 19)},
    {"a run of spaces", std::vector<uint8_t>(whole.size(), ' ')},
    {"no bytes", {}},
    {"a binary state one byte short", binaryState(3.0, -1)},
    {"a binary state with a byte behind it", binaryState(3.0, 1)},
    {"a binary state with a value out of range", binaryState(-16.0, 0)},
    {"a binary state with a value that is not a number", binaryState(std::nan(""), 0)},
  };
  LoggingPlugin plugin;
  talvik::aax_host::StandInController controller(48000.0, AAX_eStemFormat_Stereo);
  plugin.Initialize(&controller, &plugin);
  // Values away from the defaults, so that a state read from any of the bytes shows.
  plugin.GetParam(kParamInput)->Set(-4.5);
  plugin.GetParam(kParamAnalogHiss)->Set(0);
  plugin.GetParam(kParamDryWet)->Set(60);
  const std::vector<uint8_t> before = StateOf(plugin);
  // All cases run on one plug-in, so anything a case applied would also show in the cases that
  // follow.
  for (auto c : cases)
  {
    SCOPED_TRACE(c.description);
    plugin.log.clear();
    const AAX_SPlugInChunk record = RecordOf(c.bytes);
    EXPECT_EQ(plugin.SetChunk(kChunkID, &record), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(plugin.log.empty());
    EXPECT_EQ(StateOf(plugin), before);
    int32_t changes = -1;
    plugin.GetNumberOfChanges(&changes);
    EXPECT_EQ(changes, 0);
  }
}

// A record whose ID is not the plug-in's chunk ID is reported as equal without its bytes being
// examined.
TEST(AAXStateTest, ARecordOfAnotherChunkIDComparesEqual)
{
  LoggingPlugin plugin;
  std::vector<uint8_t> bytes = {1, 2, 3};
  AAX_SPlugInChunk record = RecordOf(bytes);
  record.fChunkID = AAX_FourCharCode("TlVk");
  AAX_CBoolean equal = 0;
  ASSERT_EQ(plugin.CompareActiveChunk(&record, &equal), AAX_SUCCESS);
  EXPECT_EQ(equal, 1);
}

// Equality is judged by the values a stored state holds, not by its bytes. Values within a small
// tolerance match, a stored value that would be clamped is compared as clamped, and an empty or
// damaged document counts as equal.
TEST(AAXStateTest, AStoredStateIsComparedByTheValuesItHolds)
{
  LoggingPlugin plugin;
  plugin.GetParam(kParamInput)->Set(-15);
  std::vector<uint8_t> binaryState;
  for (int i = 0; i < kParameterCount; ++i)
  {
    const double value = plugin.GetParam(i)->Value();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    binaryState.insert(binaryState.end(), bytes, bytes + 8);
  }
  const struct
  {
    const char* description;
    std::vector<uint8_t> stored;
    bool equal;
  } cases[] = {
    {"its own state", StateOf(plugin), true},
    {"a value within the tolerance", StateText(R"({"params":[{"name":"Dist","value":0.000009}]})"), true},
    {"a different value", StateText(R"({"params":[{"name":"Dist","value":0.2}]})"), false},
    {"a value that is stored clamped", StateText(R"({"params":[{"name":"Input","value":-40}]})"), true},
    {"no values at all", StateText(R"({"params":[]})"), true},
    {"the binary state of the same values", binaryState, true},
    // Holds nothing that could differ from the active state.
    {"a damaged state", StateText(R"({"params":[{"name":"Dist","value":0.2},)"), true},
  };
  const std::vector<uint8_t> before = StateOf(plugin);
  for (auto c : cases)
  {
    SCOPED_TRACE(c.description);
    AAX_SPlugInChunk record = RecordOf(c.stored);
    // Prefilled with 2, so the check sees whether CompareActiveChunk wrote a result.
    AAX_CBoolean equal = 2;
    ASSERT_EQ(plugin.CompareActiveChunk(&record, &equal), AAX_SUCCESS);
    EXPECT_EQ(equal != 0, c.equal);
  }
  EXPECT_EQ(StateOf(plugin), before) << "comparing applies nothing";
}

} // namespace
