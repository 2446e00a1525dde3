#pragma once

#include "platform/iplug/iparam.h"

namespace iplug
{

// The page's normalized value for a plain value: a stepped parameter rounds to its step
// (halves away from zero, through the largest double below one half), the value is
// clamped to the range, mapped by the shape and held within 0..1.
double PageNormalizedValue(const IParam& param, double plainValue);

// The plain value a normalized value from the page gives, rounded and clamped the same way.
double PlainValueFromPage(const IParam& param, double normalizedValue);

} // namespace iplug
