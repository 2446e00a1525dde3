/*
 * Checks FillSetupInfo, which writes an I/O configuration and two type IDs into an AAX_SetupInfo
 * record. Filled passes it a default-constructed record, so every field it does not write keeps
 * its constructor value. The first test checks the written fields and also those left alone. The
 * second pins the constructor values, so the first test's checks are known to differ from them
 * where FillSetupInfo writes. The third covers buses past the first: a further input bus turns on
 * the side chain, and further output buses become aux stems.
 */
#include <gtest/gtest.h>


#include "formats/aax/fill_setup_info.h"

namespace
{

using iplug::AAX_SetupInfo;

// Used only by the third test; the table in the first test spells its IDs out as numbers.
constexpr AAX_CTypeID kIEF1 = AAX_FourCharCode("IEF1");
constexpr AAX_CTypeID kIEA1 = AAX_FourCharCode("IEA1");

// Starts from a default-constructed record, so any field FillSetupInfo skips keeps the value the
// second test lists.
AAX_SetupInfo Filled(const iplug::IOConfig& config, AAX_CTypeID nativeID, AAX_CTypeID audioSuiteID)
{
  AAX_SetupInfo setupInfo;
  talvik::aax::FillSetupInfo(config, nativeID, audioSuiteID, setupInfo);
  return setupInfo;
}

TEST(FillSetupInfoTest, TheProductsValuesForEachConfiguration)
{
  // One row per configuration, matching the two components in the expected declarations: the buses
  // given, the IDs, and the stem format expected on both input and output.
  const struct
  {
    iplug::IOConfig config;
    AAX_CTypeID nativeID;
    AAX_CTypeID audioSuiteID;
    uint32_t stemFormat;
  } cases[] = {
    {{{1}, {1}}, 0x49454631, 0x49454131, 0x00000001},
    {{{2}, {2}}, 0x49454632, 0x49454132, 0x00010002},
  };
  // A record nobody filled, so the aux stem arrays can be compared against it without spelling out
  // each default.
  const AAX_SetupInfo defaults;
  for (const auto& c : cases)
  {
    // The same checks run for every row, so failures are labelled with the row's stem format.
    SCOPED_TRACE(c.stemFormat);
    const AAX_SetupInfo s = Filled(c.config, c.nativeID, c.audioSuiteID);
    EXPECT_EQ(static_cast<uint32_t>(s.mInputStemFormat), c.stemFormat);
    EXPECT_EQ(static_cast<uint32_t>(s.mOutputStemFormat), c.stemFormat);
    // A configuration with a single output bus gives no aux stems.
    EXPECT_EQ(s.mNumAuxOutputStems, 0);
    EXPECT_EQ(s.mManufacturerID, 0x546C566Bu);
    EXPECT_EQ(s.mProductID, 0x7A546D67u);
    EXPECT_EQ(s.mNativeTypeID, c.nativeID);
    EXPECT_EQ(s.mAudioSuiteTypeID, c.audioSuiteID);
    EXPECT_TRUE(s.mCanBypass);
    EXPECT_FALSE(s.mUsesInputMIDI);
    EXPECT_STREQ(s.mInputMIDINodeName, "TalvikQuorvel Midi");
    // The input MIDI mask is narrowed to one bit, while the output mask below keeps all sixteen
    // bits set.
    EXPECT_EQ(s.mInputMIDIChannelMask, 0x0001u);
    EXPECT_FALSE(s.mUsesOutputMIDI);
    EXPECT_STREQ(s.mOutputMIDINodeName, "TalvikQuorvel Midi");
    EXPECT_EQ(s.mOutputMIDIChannelMask, 0xFFFFu);
    EXPECT_TRUE(s.mUsesTransport);
    EXPECT_EQ(s.mLatency, 0);

    // Everything else keeps the record's defaults.
    EXPECT_FALSE(s.mUsesGlobalMIDI);
    EXPECT_STREQ(s.mGlobalMIDINodeName, "GlobalMIDI");
    EXPECT_EQ(s.mGlobalMIDIEventMask, 0xFFFFu);
    EXPECT_EQ(s.mNumAdditionalInputMIDINodes, 0);
    EXPECT_EQ(s.mNumAdditionalOutputMIDINodes, 0);
    EXPECT_STREQ(s.mTransportNodeName, "Transport");
    EXPECT_EQ(s.mNumMeters, 0);
    EXPECT_EQ(s.mMeterIDs, nullptr);
    // Compared with the unfilled record rather than with fixed values, so this holds whatever the
    // constructor puts there.
    EXPECT_EQ(s.mAuxOutputStemNames, defaults.mAuxOutputStemNames);
    EXPECT_EQ(s.mAuxOutputStemFormats, defaults.mAuxOutputStemFormats);
    EXPECT_EQ(static_cast<uint32_t>(s.mHybridInputStemFormat), 0xFF9C0000u);
    EXPECT_EQ(static_cast<uint32_t>(s.mHybridOutputStemFormat), 0xFF9C0000u);
    EXPECT_FALSE(s.mUsesHostGeneratedGUI);
    EXPECT_FALSE(s.mUsesSideChain);
    EXPECT_TRUE(s.mSupportsMultiMono);
  }
}

// The constructor's values, checked so that a difference in the first test is known to come from
// FillSetupInfo. The MIDI node names, the input channel mask, the transport flag and the IDs here
// all differ from what the first test expects after filling.
TEST(FillSetupInfoTest, TheRecordsDefaults)
{
  const AAX_SetupInfo s;
  EXPECT_STREQ(s.mInputMIDINodeName, "InputMIDI");
  EXPECT_STREQ(s.mOutputMIDINodeName, "OutputMIDI");
  EXPECT_EQ(s.mInputMIDIChannelMask, 0xFFFFu);
  EXPECT_FALSE(s.mUsesTransport);
  EXPECT_EQ(s.mManufacturerID, 0x6E6F6E65u);
  EXPECT_EQ(s.mProductID, 0x6E6F6E65u);
  EXPECT_EQ(s.mNativeTypeID, 0x6E6F6E65u);
  EXPECT_EQ(s.mAudioSuiteTypeID, 0x6E6F6E65u);
  for (AAX_EStemFormat format : s.mAuxOutputStemFormats)
    EXPECT_EQ(format, AAX_eStemFormat_Mono);
}

TEST(FillSetupInfoTest, FurtherBusesBecomeSideChainAndAuxStems)
{
  // Input buses {2, 1}: the first bus sets the input stem format, and the second bus turns on the
  // side chain.
  const AAX_SetupInfo sideChained = Filled({{2, 1}, {2}}, kIEF1, kIEA1);
  EXPECT_TRUE(sideChained.mUsesSideChain);
  EXPECT_EQ(sideChained.mInputStemFormat, AAX_eStemFormat_Stereo);

  // Output buses {1, 2, 1}: the first is the main output, and the other two become aux stems in
  // order. That gives a count of 2, stereo then mono.
  const AAX_SetupInfo withAux = Filled({{1}, {1, 2, 1}}, kIEF1, kIEA1);
  EXPECT_EQ(withAux.mNumAuxOutputStems, 2);
  EXPECT_EQ(withAux.mAuxOutputStemFormats[0], AAX_eStemFormat_Stereo);
  EXPECT_EQ(withAux.mAuxOutputStemFormats[1], AAX_eStemFormat_Mono);

  // No input bus at all gives no input stem, and with no second bus there is no side chain.
  const AAX_SetupInfo noInput = Filled({{}, {2}}, kIEF1, kIEA1);
  EXPECT_EQ(noInput.mInputStemFormat, AAX_eStemFormat_None);
  EXPECT_FALSE(noInput.mUsesSideChain);
}

} // namespace
