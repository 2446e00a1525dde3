#pragma once

// Two channels side by side in one SSE2 register, lane 0 the first, lane 1 the second:
// xsimd's two-lane batch, the same type the oversampler's stages take a stereo frame in.
// The recursive sections of the pedal run along time, so their two channels are the
// only parallel work they offer.

#include <xsimd/xsimd.hpp>

#include "dsp/always_inline.h"

using Pair = xsimd::batch<double, xsimd::sse2>;
static_assert(sizeof(Pair) == 2 * sizeof(double), "a frame of two channels is two doubles");

// Always inlined: the AVX2 and AVX-512 kernels include these too, and an out-of-line
// copy built for them could stand in for the SSE2 one on a processor without them.

// The frame of two channels' values.
TALVIK_ALWAYS_INLINE inline Pair PairOf(double first, double second)
{
  return _mm_set_pd(second, first);
}

// Each lane's value.
TALVIK_ALWAYS_INLINE inline double FirstOf(const Pair& frame)
{
  return _mm_cvtsd_f64(frame);
}

TALVIK_ALWAYS_INLINE inline double SecondOf(const Pair& frame)
{
  return _mm_cvtsd_f64(_mm_unpackhi_pd(frame, frame));
}
