#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_effect_parameters.h"
#include "platform/aax_sdk/aax_result.h"
#include "platform/aax_sdk/aax_unknown.h"

// The host's window for one effect instance. User-interface thread.
class AAX_IViewContainer
{
public:
  virtual ~AAX_IViewContainer() = default;
  virtual AAX_Result SetViewSize(float width, float height) = 0;
};

// The editor of one effect instance. Made by the creation procedure registered as
// AAX_eProcPtrID_CreateEffectGUI. User-interface thread.
class AAX_IEffectGUI : public AAX_IUnknown
{
public:
  // Connects the editor to its instance's effect parameters, which outlive it.
  virtual AAX_Result Initialize(AAX_IEffectParameters* effectParameters) = 0;
  // The host's window once it exists; none again when it closes.
  virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
  virtual AAX_Result SetControlHighlightInfo(const char* parameterID, AAX_CBoolean isHighlighted,
                                             int32_t colour) = 0;
};
