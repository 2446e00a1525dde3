/*
 * Translates one parsed channel configuration into the AAX setup record: stem formats from the
 * first input and output buses, side chain and aux stems from further buses, and the product's
 * fixed identity, bypass, MIDI, transport and latency values.
 */
#include "formats/aax/fill_setup_info.h"

#include <algorithm>

#include "formats/aax/aax_effect_identity.h"

namespace talvik::aax
{
namespace
{

// A configuration with no buses on a side gives 0 channels.
int FirstBusChannels(const std::vector<int>& buses)
{
  return buses.empty() ? 0 : buses.front();
}

} // namespace

void FillSetupInfo(const iplug::IOConfig& config, AAX_CTypeID nativeTypeID, AAX_CTypeID audioSuiteTypeID,
                   iplug::AAX_SetupInfo& setupInfo)
{
  setupInfo.mInputStemFormat = AAX_StemFormatForChannelCount(FirstBusChannels(config.inputBuses));
  setupInfo.mOutputStemFormat = AAX_StemFormatForChannelCount(FirstBusChannels(config.outputBuses));
  setupInfo.mUsesSideChain = config.inputBuses.size() > 1;

  // Every output bus after the first is an aux stem, capped at the record's room: 3 buses give 2,
  // one bus gives 0, and no bus gives -1, clamped to 0.
  const int auxStems = std::clamp(static_cast<int>(config.outputBuses.size()) - 1, 0, iplug::kMaxAuxOutputStems);
  setupInfo.mNumAuxOutputStems = auxStems;
  for (int stem = 0; stem < auxStems; ++stem)
    setupInfo.mAuxOutputStemFormats[static_cast<size_t>(stem)] =
      AAX_StemFormatForChannelCount(config.outputBuses[static_cast<size_t>(stem) + 1]);

  setupInfo.mManufacturerID = kManufacturerID;
  setupInfo.mProductID = kProductID;
  setupInfo.mNativeTypeID = nativeTypeID;
  setupInfo.mAudioSuiteTypeID = audioSuiteTypeID;
  setupInfo.mCanBypass = true;
  // The product takes and sends no MIDI; the node texts are kept all the same.
  setupInfo.mUsesInputMIDI = false;
  setupInfo.mInputMIDINodeName = kMidiNodeName;
  setupInfo.mInputMIDIChannelMask = 0x0001;
  setupInfo.mUsesOutputMIDI = false;
  setupInfo.mOutputMIDINodeName = kMidiNodeName;
  setupInfo.mOutputMIDIChannelMask = 0xFFFF;
  setupInfo.mUsesTransport = true;
  setupInfo.mLatency = kLatency;
}

} // namespace talvik::aax
