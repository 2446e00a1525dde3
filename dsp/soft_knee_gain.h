#pragma once

#include "dsp/always_inline.h"
#include "dsp/lane_select.h"

// The soft-knee clipper's formulas, written once for a double and for a vector of lanes
// (each lane alike): the scalar clipper, which takes its exponential from the kernels
// (vector_math::Exp in one lane), and the vector kernels give the same bits.

// 20 log10(|x|) within 0.008 dB, from |x| = m 2^e with m in [0.5, 1) (m = e = 0 for
// zero): a cubic fit of log2 over the mantissa's octave. The coefficients are
// single-precision values, the arithmetic is double.
template <class T>
TALVIK_ALWAYS_INLINE inline T LevelDbOfSplit(const T& m, const T& e)
{
  return ((e - T(3.1339645385742188)) + ((T(1.2314958572387695) * m - T(4.11852502822876)) * m
                                         + T(6.021970272064209)) * m)
         * T(6.020599913279624);
}

// The gain in dB for a sample x (input offset already removed) of the given level, from
// the half of the curve its sign selects: inside a soft knee the quadratic bend, above
// the threshold the ratio's slope, 0 elsewhere. `curve` holds the thresholds, knee widths,
// knee bounds and slope (a double each, or a vector with a curve per lane).
template <class T, class Curve>
TALVIK_ALWAYS_INLINE inline T SoftKneeGainDb(const Curve& curve, const T& x, const T& level)
{
  const auto positive = x >= T(0.0);
  const T threshold = Where(positive, T(curve.thresholdPos), T(curve.thresholdNeg));
  const T knee = Where(positive, T(curve.kneePos), T(curve.kneeNeg));
  const T kneeLow = Where(positive, T(curve.kneeLowPos), T(curve.kneeLowNeg));
  const T kneeHigh = Where(positive, T(curve.kneeHighPos), T(curve.kneeHighNeg));

  const auto inKnee = (knee > T(0.0)) && (kneeLow < level) && (level < kneeHigh);
  const T kneeGainDb = -T(curve.slope) * (level - kneeLow) * (level - kneeLow) / (T(2.0) * knee);
  const T overGainDb = (threshold - level) * T(curve.slope);
  const T aboveGainDb = Where(overGainDb < T(0.0), overGainDb, T(0.0));
  return Where(inKnee, kneeGainDb, Where(level > threshold, aboveGainDb, T(0.0)));
}

// A gain in dB times this is the exponent of e of the linear gain: ln(10) / 20.
inline constexpr double kNepersPerDecibel = 0.1151292546497023;
