#pragma once

#include "platform/aax_sdk/aax_effect_parameters.h"

namespace talvik::aax
{

// The creation procedure of the effect parameters: a new plug-in object's
// iplug::AAX_CIPlugParameters part with its one reference, or none when the object cannot
// be made. Any thread; constructions are serialized by the creation lock.
AAX_IEffectParameters* CreateEffectParameters();

} // namespace talvik::aax
