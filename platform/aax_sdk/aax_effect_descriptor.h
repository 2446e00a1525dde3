#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_component_descriptor.h"
#include "platform/aax_sdk/aax_result.h"
#include "platform/aax_sdk/aax_types.h"

// One effect as the host will list it. Owned by the collection that made it.
// Registration thread.
class AAX_IEffectDescriptor
{
public:
  virtual ~AAX_IEffectDescriptor() = default;

  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  // A component descriptor owned by this descriptor, or none.
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddProcPtr(AAX_CProcPtr procedure, AAX_CProcPtrID procedureID) = 0;
};
