#pragma once

#include "platform/aax_sdk/aax_collection.h"
#include "platform/aax_sdk/aax_result.h"

// DescribeEffect itself is declared by the SDK's module entries.
namespace talvik::aax
{

// The effect's description with the given name text: one effect name and one package name
// per line, up to the first empty line. Raises AAX_ResultError when a component cannot be
// described. Registration thread.
AAX_Result DescribeEffectWithNameText(AAX_ICollection* collection, const char* nameText);

} // namespace talvik::aax
