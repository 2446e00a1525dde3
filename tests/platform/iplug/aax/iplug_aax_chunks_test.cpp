/*
 * Tests the AAX chunk calls of a test plug-in with three parameters, stored under one chunk ID as
 * the framework's binary state of one double each. The tests cover listing the chunk and reading
 * its size, and copying the state into memory the host provides. They check that unknown IDs and
 * null records are refused. They check the order in which SetChunk sets values, tells the
 * automation delegate, updates the page and counts the change, and how a stored chunk compares
 * with the active values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/iplug/aax/test_aax_plugin.h"
#include "tools/aax_host/stand_in_controller.h"

namespace
{

using talvik::aax_host::StandInController;
using talvik::testing::TestAAXPlugin;
using Lines = std::vector<std::string>;

// The plug-in's unique ID, under which its single chunk is listed.
const AAX_CTypeID kChunkID = AAX_FourCharCode("TsPl");

// The framework's default state: one little-endian double per parameter.
std::vector<uint8_t> BinaryState(const std::vector<double>& values)
{
  iplug::IByteChunk chunk;
  for (double value : values)
    chunk.Put(value);
  return {chunk.GetData(), chunk.GetData() + chunk.Size()};
}

AAX_SPlugInChunk RecordOf(std::vector<uint8_t>& bytes, AAX_CTypeID chunkID = kChunkID)
{
  AAX_SPlugInChunk record;
  record.fChunkID = chunkID;
  record.fSize = static_cast<int32_t>(bytes.size());
  record.fData = bytes.data();
  return record;
}

TEST(AAXChunkTest, OneChunkUnderTheUniqueID)
{
  TestAAXPlugin plugin;
  int32_t count = 0;
  ASSERT_EQ(plugin.GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 1);

  const struct
  {
    int32_t index;
    AAX_CTypeID id;
    AAX_Result result;
  } cases[] = {{0, kChunkID, AAX_SUCCESS}, {1, 0, -20006}, {-1, 0, -20006}, {7, 0, -20006}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.index);
    AAX_CTypeID id = 0xDEADBEEF;
    EXPECT_EQ(plugin.GetChunkIDFromIndex(c.index, &id), c.result);
    EXPECT_EQ(id, c.id);
  }

  uint32_t size = 99;
  ASSERT_EQ(plugin.GetChunkSize(kChunkID, &size), AAX_SUCCESS);
  // Three parameters of eight bytes each give 24. An unknown ID reports size 0 along with -20007,
  // the invalid-chunk-ID result.
  EXPECT_EQ(size, 24u);
  EXPECT_EQ(plugin.GetChunkSize(AAX_FourCharCode("zTmg"), &size), -20007);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(plugin.GetChunkSize(kChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(AAXChunkTest, GetChunkCopiesTheStateIntoTheRoomTheHostMade)
{
  TestAAXPlugin plugin;
  plugin.GetParam(0)->Set(-3.5);
  uint32_t size = 0;
  plugin.GetChunkSize(kChunkID, &size);
  // The room is filled with 0xEE, so the comparison shows exactly which bytes GetChunk wrote.
  std::vector<uint8_t> room(size, 0xEE);
  AAX_SPlugInChunk record;
  record.fData = room.data();
  ASSERT_EQ(plugin.GetChunk(kChunkID, &record), AAX_SUCCESS);
  EXPECT_EQ(record.fSize, 24);
  EXPECT_EQ(room, BinaryState({-3.5, 0.0, 0.0}));

  // Neither an unknown ID nor a null record writes into the host's memory.
  std::vector<uint8_t> untouched(24, 0xEE);
  AAX_SPlugInChunk other;
  other.fData = untouched.data();
  EXPECT_EQ(plugin.GetChunk(AAX_FourCharCode("zTmg"), &other), -20007);
  EXPECT_EQ(plugin.GetChunk(kChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(untouched, std::vector<uint8_t>(24, 0xEE));
}

TEST(AAXChunkTest, GetChunkWithoutASizeQueryWritesNothing)
{
  TestAAXPlugin plugin;
  std::vector<uint8_t> room(64, 0xEE);
  AAX_SPlugInChunk record;
  record.fSize = 64;
  record.fData = room.data();
  // With no earlier GetChunkSize the call fails and leaves both the record's size and its bytes
  // untouched, even though the room would be large enough.
  EXPECT_EQ(plugin.GetChunk(kChunkID, &record), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(record.fSize, 64);
  EXPECT_EQ(room, std::vector<uint8_t>(64, 0xEE));
}

// An automation delegate and a page that write into the plug-in's own log, so that the
// order of everything a restore does shows in one place.
class OrderedHost : public AAX_IAutomationDelegate, public iplug::IWebView
{
public:
  explicit OrderedHost(TestAAXPlugin& plugin) : mPlugin(plugin) {}
  AAX_Result PostSetValueRequest(const char* parameterID, double value) override
  {
    mPlugin.events.push_back("request " + std::string(parameterID) + " " + std::to_string(value));
    return AAX_SUCCESS;
  }
  void LoadPageText(const std::string&) override {}
  void EvaluateJavaScript(const std::string& script) override
  {
    // Logs the change count at the moment each script runs, which shows whether the page is
    // updated before or after the change is counted.
    int32_t changes = -1;
    mPlugin.GetNumberOfChanges(&changes);
    mPlugin.events.push_back(script + " at change " + std::to_string(changes));
  }

private:
  TestAAXPlugin& mPlugin;
};

TEST(AAXChunkTest, SetChunkAppliesTheStateThenTellsTheHostThenThePageThenCounts)
{
  TestAAXPlugin plugin;
  OrderedHost host(plugin);
  StandInController controller(48000.0, AAX_eStemFormat_Stereo);
  plugin.Initialize(&controller, &host);
  plugin.AttachWebView(&host);
  // Clears what initialization and attaching logged, so only the restore's own events are
  // compared.
  plugin.events.clear();

  std::vector<uint8_t> bytes = BinaryState({6.0, 1.0, 2.0});
  const AAX_SPlugInChunk record = RecordOf(bytes);
  ASSERT_EQ(plugin.SetChunk(kChunkID, &record), AAX_SUCCESS);

  // All values are set first, then the delegate is asked for each new normalized value under IDs 1
  // to 3, then the page gets each one, all at change count 0. The first parameter's 6.0 is
  // requested as 0.75.
  const Lines expected = {
    "change 0 2 -1", "change 1 2 -1", "change 2 2 -1",
    "request 1 0.750000", "request 2 1.000000", "request 3 1.000000",
    "SPVFD(0, 0.750000) at change 0", "SPVFD(1, 1.000000) at change 0", "SPVFD(2, 1.000000) at change 0",
  };
  EXPECT_EQ(plugin.events, expected);
  int32_t changes = 0;
  plugin.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(plugin.GetParam(0)->Value(), 6.0);

  // Applying the same record again still counts as a change.
  ASSERT_EQ(plugin.SetChunk(kChunkID, &record), AAX_SUCCESS);
  plugin.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 2);
}

TEST(AAXChunkTest, SetChunkOfAnotherIDOrWithoutDataChangesNothing)
{
  TestAAXPlugin plugin;
  std::vector<uint8_t> bytes = BinaryState({6.0, 1.0, 2.0});
  AAX_SPlugInChunk record = RecordOf(bytes);
  // An unknown ID, a null record and a record without data each fail before anything is applied,
  // logged or counted.
  EXPECT_EQ(plugin.SetChunk(AAX_FourCharCode("zTmg"), &record), -20007);
  EXPECT_EQ(plugin.SetChunk(kChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
  record.fData = nullptr;
  EXPECT_EQ(plugin.SetChunk(kChunkID, &record), AAX_ERROR_NULL_OBJECT);
  EXPECT_TRUE(plugin.events.empty());
  EXPECT_EQ(plugin.GetParam(0)->Value(), 0.0);
  int32_t changes = -1;
  plugin.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 0);
}

TEST(AAXChunkTest, CompareFindsTheActiveStateEqualWithinTheTolerance)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Stored doubles are compared with the active values within 0.00001, so 2.500009 matches 2.5 and
  // 2.50002 does not. In the two switch positions, 0.7 and 1.2 compare equal to 1.0 while 0.0 does
  // not. A shorter record compares only the values it holds, an empty one is equal, and NaN is
  // never equal.
  const struct
  {
    const char* description;
    std::vector<double> stored;
    AAX_CBoolean equal;
  } cases[] = {
    {"the active values", {2.5, 1.0, 1.0}, 1},
    {"within 0.00001", {2.500009, 1.0, 1.0}, 1},
    {"beyond 0.00001", {2.50002, 1.0, 1.0}, 0},
    {"another switch position", {2.5, 0.0, 1.0}, 0},
    {"values as they would be stored", {2.5, 0.7, 1.2}, 1},
    {"only the first value", {2.5}, 1},
    {"the first value differs", {2.6}, 0},
    {"nothing stored", {}, 1},
    {"not a number", {nan, 1.0, 1.0}, 0},
  };
  TestAAXPlugin plugin;
  plugin.GetParam(0)->Set(2.5);
  plugin.GetParam(1)->Set(1.0);
  plugin.GetParam(2)->Set(1.0);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    std::vector<uint8_t> bytes = BinaryState(c.stored);
    const AAX_SPlugInChunk record = RecordOf(bytes);
    // The flag starts at 7, so each case shows that a 0 or a 1 was written.
    AAX_CBoolean equal = 7;
    ASSERT_EQ(plugin.CompareActiveChunk(&record, &equal), AAX_SUCCESS);
    EXPECT_EQ(equal, c.equal);
  }
  // Comparing applies nothing and logs nothing, and the first value stays at 2.5.
  EXPECT_TRUE(plugin.events.empty());
  EXPECT_EQ(plugin.GetParam(0)->Value(), 2.5);
}

TEST(AAXChunkTest, ARecordOfAnotherChunkIDComparesEqual)
{
  TestAAXPlugin plugin;
  std::vector<uint8_t> bytes = BinaryState({9.0, 1.0, 2.0});
  const AAX_SPlugInChunk record = RecordOf(bytes, AAX_FourCharCode("othr"));
  AAX_CBoolean equal = 0;
  // A record under another chunk ID is reported equal even though its 9.0 differs from the default
  // value, so its values are not compared.
  ASSERT_EQ(plugin.CompareActiveChunk(&record, &equal), AAX_SUCCESS);
  EXPECT_EQ(equal, 1);
  EXPECT_EQ(plugin.CompareActiveChunk(nullptr, &equal), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(plugin.CompareActiveChunk(&record, nullptr), AAX_ERROR_NULL_OBJECT);
}

} // namespace
