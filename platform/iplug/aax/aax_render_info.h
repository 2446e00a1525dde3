#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/aax_sdk/aax_effect_parameters.h"
#include "platform/aax_sdk/aax_types.h"
#include "platform/iplug/aax/aax_setup_info.h"

class AAX_IMIDINode;

namespace iplug
{

// The context of one instance's render call: one pointer per field, laid out as the host
// lays it out from the fields the component declares. Fields that a component does not
// declare are never read.
struct AAX_SIPlugRenderInfo
{
  double** mAudioInputs;
  double** mAudioOutputs;
  int32_t* mNumSamples;
  AAX_IEffectParameters* mEffectParameters;
  int32_t* mSideChainChannel;
  AAX_IMIDINode* mGlobalMIDINode;
  AAX_IMIDINode* mInputMIDINode;
  AAX_IMIDINode* mAdditionalInputMIDINodes[kMaxAdditionalMIDINodes];
  AAX_IMIDINode* mOutputMIDINode;
  AAX_IMIDINode* mTransportNode;
  float* const* mMeters;
  double** mAuxOutputStems[kMaxAuxOutputStems];
};

// The field index of the member at that byte offset of the context.
constexpr AAX_CFieldIndex RenderInfoField(size_t offset)
{
  return static_cast<AAX_CFieldIndex>(offset / sizeof(void*));
}

} // namespace iplug
