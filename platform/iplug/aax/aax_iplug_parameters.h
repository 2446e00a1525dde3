#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_effect_descriptor.h"
#include "platform/aax_sdk/aax_effect_parameters.h"
#include "platform/aax_sdk/aax_module_object.h"
#include "platform/aax_sdk/aax_result.h"
#include "platform/iplug/aax/aax_render_info.h"
#include "platform/iplug/aax/aax_setup_info.h"

namespace iplug
{

// The framework's AAX effect-parameters object: reference counted, destroyed by its last
// Release. The format base implements the host calls and the render call.
class AAX_CIPlugParameters : public AAX_IEffectParameters
{
public:
  AAX_CIPlugParameters() = default;
  ~AAX_CIPlugParameters() override = default;

  // Any thread, lock-free.
  uint32_t AddReference() override { return mModuleObject.AddReference(); }
  uint32_t Release() override;

  // Declares one algorithm component from the record on the descriptor and adds it;
  // returns AAX_SUCCESS, or raises AAX_ResultError with the result of the first descriptor
  // call that fails. Registration thread.
  static AAX_Result DescribeAlgorithm(AAX_IEffectDescriptor* descriptor, const AAX_SetupInfo& setupInfo);

  // The render procedure of every component: renders each instance's context in turn.
  // Audio thread.
  static void StaticRenderAudio(void* const instances[], const void* instancesEnd);

protected:
  // One instance's render call; audio thread.
  virtual void RenderAudio(const AAX_SIPlugRenderInfo& renderInfo) = 0;

private:
  AAX_CModuleObject mModuleObject;
};

} // namespace iplug
