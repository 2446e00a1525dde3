#pragma once

#include "dsp/always_inline.h"
#include "dsp/lane_select.h"

// Saturating curve of the analog emulation: odd, slope 0.968754 at zero, held at
// exactly +-1 once the rational curve passes it (inputs beyond about 4.414365).
// For a double or a vector of lanes, each lane alike. Any thread; pure.
template <class T>
TALVIK_ALWAYS_INLINE inline T SoftClip(const T& v)
{
  const T s = T(0.1071000671) * v + v / (T(0.37011709966) * v * v + T(1.1605589854));
  return Where(s > T(1.0), T(1.0), Where(T(-1.0) > s, T(-1.0), s));
}
