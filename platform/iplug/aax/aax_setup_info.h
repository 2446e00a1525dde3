#pragma once

#include <array>
#include <cstdint>

#include "platform/aax_sdk/aax_stem_format.h"
#include "platform/aax_sdk/aax_types.h"

namespace iplug
{

inline constexpr int kMaxAdditionalMIDINodes = 15;
inline constexpr int kMaxAuxOutputStems = 32;

// What one algorithm component of an effect declares; DescribeAlgorithm turns it into the
// component. Made fresh for each channel configuration with these defaults. Its texts are
// constants of the module.
struct AAX_SetupInfo
{
  bool mUsesGlobalMIDI = false;
  const char* mGlobalMIDINodeName = "GlobalMIDI";
  uint32_t mGlobalMIDIEventMask = 0xFFFF;
  bool mUsesInputMIDI = false;
  const char* mInputMIDINodeName = "InputMIDI";
  uint32_t mInputMIDIChannelMask = 0xFFFF;
  // Further input nodes with the input node's name and mask, at most kMaxAdditionalMIDINodes.
  int32_t mNumAdditionalInputMIDINodes = 0;
  bool mUsesOutputMIDI = false;
  const char* mOutputMIDINodeName = "OutputMIDI";
  uint32_t mOutputMIDIChannelMask = 0xFFFF;
  int32_t mNumAdditionalOutputMIDINodes = 0;
  bool mUsesTransport = false;
  const char* mTransportNodeName = "Transport";
  int32_t mNumMeters = 0;
  const AAX_CTypeID* mMeterIDs = nullptr;
  // At most kMaxAuxOutputStems.
  int32_t mNumAuxOutputStems = 0;
  std::array<const char*, kMaxAuxOutputStems> mAuxOutputStemNames{};
  std::array<AAX_EStemFormat, kMaxAuxOutputStems> mAuxOutputStemFormats = MonoStems();
  AAX_EStemFormat mHybridInputStemFormat = AAX_eStemFormat_None;
  AAX_EStemFormat mHybridOutputStemFormat = AAX_eStemFormat_None;
  AAX_EStemFormat mInputStemFormat = AAX_eStemFormat_Mono;
  AAX_EStemFormat mOutputStemFormat = AAX_eStemFormat_Mono;
  // The host draws its own generic editor beside the plug-in's.
  bool mUsesHostGeneratedGUI = false;
  bool mCanBypass = true;
  bool mUsesSideChain = false;
  AAX_CTypeID mManufacturerID = AAX_TypeID_None;
  AAX_CTypeID mProductID = AAX_TypeID_None;
  AAX_CTypeID mNativeTypeID = AAX_TypeID_None;
  AAX_CTypeID mAudioSuiteTypeID = AAX_TypeID_None;
  // The host may run one mono instance per channel of a wider track.
  bool mSupportsMultiMono = true;
  int32_t mLatency = 0;

private:
  static constexpr std::array<AAX_EStemFormat, kMaxAuxOutputStems> MonoStems()
  {
    std::array<AAX_EStemFormat, kMaxAuxOutputStems> stems{};
    stems.fill(AAX_eStemFormat_Mono);
    return stems;
  }
};

} // namespace iplug
