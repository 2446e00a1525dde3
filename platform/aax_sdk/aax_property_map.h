#pragma once

#include "platform/aax_sdk/aax_result.h"
#include "platform/aax_sdk/aax_types.h"

// The properties of one render procedure; owned by the component descriptor that made it.
// Registration thread.
class AAX_IPropertyMap
{
public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
};
