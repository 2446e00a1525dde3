#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_effect_descriptor.h"
#include "platform/aax_sdk/aax_result.h"

// The host's record of what a module registers. Owned by the host. Registration thread.
class AAX_ICollection
{
public:
  virtual ~AAX_ICollection() = default;

  // An effect descriptor owned by the collection, or none.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};
