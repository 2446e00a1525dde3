#pragma once

#include "dsp/always_inline.h"
// One spelling of "a where the condition holds, b elsewhere" for plain doubles and for
// vectors of lanes, so that a formula with a branch is written once for both. A vector's
// lanes are chosen through its library's select, found by argument-dependent lookup.

TALVIK_ALWAYS_INLINE inline double Where(bool condition, double whenTrue, double otherwise)
{
  return condition ? whenTrue : otherwise;
}

template <class Mask, class Lanes>
TALVIK_ALWAYS_INLINE inline Lanes Where(const Mask& condition, const Lanes& whenTrue, const Lanes& otherwise)
{
  return select(condition, whenTrue, otherwise);
}
