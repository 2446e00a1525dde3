#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_property_map.h"
#include "platform/aax_sdk/aax_result.h"
#include "platform/aax_sdk/aax_stem_format.h"
#include "platform/aax_sdk/aax_types.h"

// One algorithm component: the fields of its context, what the host puts into each, and
// its render procedure with the properties that go with it. Owned by the effect
// descriptor that made it. Registration thread.
class AAX_IComponentDescriptor
{
public:
  virtual ~AAX_IComponentDescriptor() = default;

  // The host fills the field with the input channel buffers (double**).
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  // The host fills the field with the output channel buffers (double**).
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  // The host fills the field with the block's frame count (int32_t*).
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  // The host fills the field with the instance's effect parameters (AAX_IEffectParameters*).
  virtual AAX_Result AddEffectParameters(AAX_CFieldIndex field) = 0;
  // The host fills the field with the side-chain channel (int32_t*).
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                 uint32_t channelMask) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) = 0;

  // A property map owned by this descriptor, or none.
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc(AAX_CRenderProc renderProc, AAX_IPropertyMap* properties) = 0;
};
