#pragma once

// Two channels side by side in one SSE2 register, lane 0 the first, lane 1 the second:
// xsimd's two-lane batch, the same type the oversampler's stages take a stereo frame in.
// The recursive sections of the pedal run along time, so their two channels are the
// only parallel work they offer.

#include <xsimd/xsimd.hpp>

using Pair = xsimd::batch<double, xsimd::sse2>;
static_assert(sizeof(Pair) == 2 * sizeof(double), "a frame of two channels is two doubles");

// The frame of two channels' values.
inline Pair PairOf(double first, double second)
{
  return _mm_set_pd(second, first);
}

// Each lane's value.
inline double FirstOf(const Pair& frame)
{
  return _mm_cvtsd_f64(frame);
}

inline double SecondOf(const Pair& frame)
{
  return _mm_cvtsd_f64(_mm_unpackhi_pd(frame, frame));
}
