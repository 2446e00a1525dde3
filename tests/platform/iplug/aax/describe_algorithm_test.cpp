/*
 * Checks how DescribeAlgorithm turns an AAX_SetupInfo into calls on a recording effect descriptor,
 * compared as text lines. ComponentLines builds the expected component: four fixed context fields,
 * any fields a case adds, a property map, the render procedure and the component itself.
 * Properties builds the default property lines and lets a case insert some or replace some. The
 * tests cover the default record, the render procedure, each field of the record, stopping at the
 * first failing call, and a missing descriptor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_result_error.h"
#include "platform/iplug/aax/aax_iplug_parameters.h"
#include "tools/aax_host/recording_collection.h"

namespace
{

using iplug::AAX_CIPlugParameters;
using iplug::AAX_SetupInfo;
using talvik::aax_host::RecordingCollection;
using Lines = std::vector<std::string>;

// The meter case points the setup record at this array, so the array must outlive every record
// that uses it.
constexpr AAX_CTypeID kMeterIDs[] = {AAX_FourCharCode("mtr1"), AAX_FourCharCode("mtr2")};

// The lines of one component: its context fields, then its properties.
Lines ComponentLines(const Lines& extraContext, const Lines& properties)
{
  Lines lines = {"NewComponentDescriptor", "  AddAudioIn 0", "  AddAudioOut 1", "  AddAudioBufferLength 2",
                 "  AddEffectParameters 3"};
  // Context fields a case adds come after the four fixed ones, which take field numbers 0 to 3.
  lines.insert(lines.end(), extraContext.begin(), extraContext.end());
  lines.push_back("  NewPropertyMap");
  lines.insert(lines.end(), properties.begin(), properties.end());
  lines.push_back("  AddProcessProc");
  lines.push_back("AddComponent");
  return lines;
}

// The properties of the record's defaults, with the lines of a case inserted before the
// line they precede (or at the end).
Lines Properties(const Lines& inserted = {}, const std::string& before = "", const Lines& replaced = {})
{
  Lines lines = {"  AddProperty ManufacturerID 'none'",    "  AddProperty ProductID 'none'",
                 "  AddProperty PlugInID_Native 'none'",   "  AddProperty InputStemFormat 0x00000001",
                 "  AddProperty OutputStemFormat 0x00000001", "  AddProperty CanBypass 1",
                 "  AddProperty LatencyContribution 0"};
  // A replacement overwrites the default line whose text up to its last space matches. Only the
  // value changes, and the default order stays.
  for (const std::string& line : replaced)
  {
    for (std::string& existing : lines)
      if (existing.substr(0, existing.rfind(' ')) == line.substr(0, line.rfind(' ')))
        existing = line;
  }
  auto where = lines.end();
  // The last line containing before is the insertion point. When before is empty or not found, the
  // inserted lines go at the end.
  for (auto it = lines.begin(); it != lines.end(); ++it)
    if (!before.empty() && it->find(before) != std::string::npos)
      where = it;
  lines.insert(where, inserted.begin(), inserted.end());
  return lines;
}

Lines Describe(const AAX_SetupInfo& setupInfo, RecordingCollection& collection)
{
  AAX_IEffectDescriptor* descriptor = collection.NewDescriptor();
  EXPECT_EQ(AAX_CIPlugParameters::DescribeAlgorithm(descriptor, setupInfo), AAX_SUCCESS);
  Lines lines = collection.Lines();
  // Drops the line that NewDescriptor recorded itself, so only what DescribeAlgorithm did remains.
  lines.erase(lines.begin());  // NewDescriptor
  return lines;
}

TEST(DescribeAlgorithmTest, TheRecordsDefaultsDeclareTheFixedContextAndTheRenderProcedure)
{
  RecordingCollection collection;
  EXPECT_EQ(Describe(AAX_SetupInfo{}, collection), ComponentLines({}, Properties()));
}

TEST(DescribeAlgorithmTest, TheComponentIsAddedWithTheFrameworksRenderProcedure)
{
  RecordingCollection collection;
  // The recording descriptor exposes its components, so the stored render procedure and the number
  // of context slots can be checked directly.
  auto* descriptor = static_cast<talvik::aax_host::RecordingEffectDescriptor*>(collection.NewDescriptor());
  AAX_CIPlugParameters::DescribeAlgorithm(descriptor, AAX_SetupInfo{});
  ASSERT_EQ(descriptor->components.size(), 1u);
  EXPECT_EQ(descriptor->components[0]->renderProc, &AAX_CIPlugParameters::StaticRenderAudio);
  EXPECT_EQ(descriptor->components[0]->contextSlots, 4);
}

struct RecordCase
{
  const char* description;
  std::function<void(AAX_SetupInfo&)> change;
  Lines expected;
};

TEST(DescribeAlgorithmTest, EachPartOfTheRecordDeclaresWhatItStandsFor)
{
  // Each kind has fixed field numbers. Input MIDI nodes take 6 to 21, so the first node plus the
  // limit of fifteen further nodes fills all sixteen. Aux output stems take 25 to 56, matching
  // their limit of thirty-two.
  Lines sixteenInputNodes;
  for (int field = 6; field <= 21; ++field)
    sixteenInputNodes.push_back("  AddMIDINode " + std::to_string(field) + " LocalInput \"In\" 0x00000003");
  Lines thirtyTwoStems;
  for (int field = 25; field <= 56; ++field)
    thirtyTwoStems.push_back("  AddAuxOutputStem " + std::to_string(field) + " 0x00000001 \"\"");

  // Several cases show that a part is declared only when it is complete. Further input nodes need
  // the input node, meters need IDs, and a hybrid format needs its partner. Further output nodes
  // are never read, and the transport node always uses its own name.
  const RecordCase cases[] = {
    {"global MIDI", [](AAX_SetupInfo& s) { s.mUsesGlobalMIDI = true; s.mGlobalMIDINodeName = "G"; s.mGlobalMIDIEventMask = 0xF; },
     ComponentLines({"  AddMIDINode 5 Global \"G\" 0x0000000F"}, Properties())},
    {"input MIDI with two further nodes",
     [](AAX_SetupInfo& s) { s.mUsesInputMIDI = true; s.mInputMIDINodeName = "In"; s.mInputMIDIChannelMask = 3; s.mNumAdditionalInputMIDINodes = 2; },
     ComponentLines({"  AddMIDINode 6 LocalInput \"In\" 0x00000003", "  AddMIDINode 7 LocalInput \"In\" 0x00000003",
                     "  AddMIDINode 8 LocalInput \"In\" 0x00000003"}, Properties())},
    {"further input nodes are limited to fifteen",
     [](AAX_SetupInfo& s) { s.mUsesInputMIDI = true; s.mInputMIDINodeName = "In"; s.mInputMIDIChannelMask = 3; s.mNumAdditionalInputMIDINodes = 20; },
     ComponentLines(sixteenInputNodes, Properties())},
    {"further input nodes need the input node",
     [](AAX_SetupInfo& s) { s.mNumAdditionalInputMIDINodes = 3; }, ComponentLines({}, Properties())},
    {"output MIDI", [](AAX_SetupInfo& s) { s.mUsesOutputMIDI = true; s.mOutputMIDINodeName = "Out"; },
     ComponentLines({"  AddMIDINode 22 LocalOutput \"Out\" 0x0000FFFF"}, Properties())},
    {"further output nodes are not read", [](AAX_SetupInfo& s) { s.mNumAdditionalOutputMIDINodes = 4; },
     ComponentLines({}, Properties())},
    {"transport keeps its own name", [](AAX_SetupInfo& s) { s.mUsesTransport = true; s.mTransportNodeName = "Other"; },
     ComponentLines({"  AddMIDINode 23 Transport \"Transport\" 0x0000FFFF"}, Properties({"  AddProperty UsesTransport 1"}))},
    {"meters", [](AAX_SetupInfo& s) { s.mNumMeters = 2; s.mMeterIDs = kMeterIDs; },
     ComponentLines({"  AddMeters 24 'mtr1' 'mtr2'"}, Properties())},
    {"a meter count without IDs", [](AAX_SetupInfo& s) { s.mNumMeters = 2; }, ComponentLines({}, Properties())},
    {"aux output stems",
     [](AAX_SetupInfo& s) { s.mNumAuxOutputStems = 2; s.mAuxOutputStemNames[0] = "Room"; s.mAuxOutputStemFormats[1] = AAX_eStemFormat_Stereo; },
     ComponentLines({"  AddAuxOutputStem 25 0x00000001 \"Room\"", "  AddAuxOutputStem 26 0x00010002 \"\""}, Properties())},
    {"aux output stems are limited to thirty-two", [](AAX_SetupInfo& s) { s.mNumAuxOutputStems = 40; },
     ComponentLines(thirtyTwoStems, Properties())},
    {"side chain", [](AAX_SetupInfo& s) { s.mUsesSideChain = true; }, ComponentLines({"  AddSideChainIn 4"}, Properties())},
    {"one hybrid format alone", [](AAX_SetupInfo& s) { s.mHybridInputStemFormat = AAX_eStemFormat_Stereo; },
     ComponentLines({}, Properties())},
    {"both hybrid formats",
     [](AAX_SetupInfo& s) { s.mHybridInputStemFormat = AAX_eStemFormat_Stereo; s.mHybridOutputStemFormat = AAX_eStemFormat_Mono; },
     ComponentLines({}, Properties({"  AddProperty HybridInputStemFormat 0x00010002", "  AddProperty HybridOutputStemFormat 0x00000001"}))},
    {"AudioSuite ID", [](AAX_SetupInfo& s) { s.mAudioSuiteTypeID = AAX_FourCharCode("IEA1"); },
     ComponentLines({}, Properties({"  AddProperty PlugInID_AudioSuite 'IEA1'"}, "InputStemFormat"))},
    {"identity, layout, bypass and latency",
     [](AAX_SetupInfo& s) {
       // Every default property is replaced in place, including OutputStemFormat with the None
       // format and CanBypass 0, so these lines keep their default order.
       s.mManufacturerID = AAX_FourCharCode("TlVk"); s.mProductID = AAX_FourCharCode("zTmg"); s.mNativeTypeID = AAX_FourCharCode("IEF2");
       s.mInputStemFormat = AAX_eStemFormat_Stereo; s.mOutputStemFormat = AAX_eStemFormat_None; s.mCanBypass = false; s.mLatency = 5;
     },
     ComponentLines({}, Properties({}, "", {"  AddProperty ManufacturerID 'TlVk'", "  AddProperty ProductID 'zTmg'",
                                            "  AddProperty PlugInID_Native 'IEF2'", "  AddProperty InputStemFormat 0x00010002",
                                            "  AddProperty OutputStemFormat 0xFF9C0000", "  AddProperty CanBypass 0",
                                            "  AddProperty LatencyContribution 5"}))},
    {"the two further flags changed",
     [](AAX_SetupInfo& s) { s.mUsesHostGeneratedGUI = true; s.mSupportsMultiMono = false; },
     ComponentLines({}, Properties({"  AddProperty UsesClientGUI 1", "  AddProperty Constraint_MultiMonoSupport 0"}))},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    AAX_SetupInfo setupInfo;
    c.change(setupInfo);
    RecordingCollection collection;
    EXPECT_EQ(Describe(setupInfo, collection), c.expected);
  }
}

TEST(DescribeAlgorithmTest, TheFirstFailingCallRaisesItsResultAndEndsTheDescription)
{
  // Each case fails one call with -5. The recorder shows that call as the last line, so nothing
  // after it ran. The raised result is that -5, except that a failed NewComponentDescriptor or
  // NewPropertyMap is raised as a null-object error.
  const struct
  {
    const char* call;
    AAX_Result raised;
    const char* lastLine;
  } cases[] = {
    {"NewComponentDescriptor", AAX_ERROR_NULL_OBJECT, "NewComponentDescriptor -> -5"},
    {"AddAudioIn", -5, "  AddAudioIn 0 -> -5"},
    {"AddAudioOut", -5, "  AddAudioOut 1 -> -5"},
    {"AddAudioBufferLength", -5, "  AddAudioBufferLength 2 -> -5"},
    {"AddEffectParameters", -5, "  AddEffectParameters 3 -> -5"},
    {"AddMIDINode", -5, "  AddMIDINode 23 Transport \"Transport\" 0x0000FFFF -> -5"},
    {"NewPropertyMap", AAX_ERROR_NULL_OBJECT, "  NewPropertyMap -> -5"},
    {"AddProperty", -5, "  AddProperty ManufacturerID 'none' -> -5"},
    {"AddProcessProc", -5, "  AddProcessProc -> -5"},
    {"AddComponent", -5, "AddComponent -> -5"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.call);
    AAX_SetupInfo setupInfo;
    // Turning on transport makes DescribeAlgorithm call AddMIDINode, so that call can be failed
    // too.
    setupInfo.mUsesTransport = true;
    RecordingCollection collection;
    collection.FailCall(c.call, -5);
    AAX_IEffectDescriptor* descriptor = collection.NewDescriptor();
    try
    {
      // A failure is expected to throw AAX_ResultError rather than return a failing result.
      AAX_CIPlugParameters::DescribeAlgorithm(descriptor, setupInfo);
      ADD_FAILURE() << "no error raised";
    }
    catch (const AAX_ResultError& error)
    {
      EXPECT_EQ(error.Result(), c.raised);
    }
    EXPECT_EQ(collection.Lines().back(), c.lastLine);
  }
}

TEST(DescribeAlgorithmTest, NoDescriptorRaisesANullObjectError)
{
  try
  {
    // A null descriptor is also reported by throwing, not by a returned result.
    AAX_CIPlugParameters::DescribeAlgorithm(nullptr, AAX_SetupInfo{});
    ADD_FAILURE() << "no error raised";
  }
  catch (const AAX_ResultError& error)
  {
    EXPECT_EQ(error.Result(), AAX_ERROR_NULL_OBJECT);
  }
}

} // namespace
