#pragma once

#include <emmintrin.h>

#include <xsimd/xsimd.hpp>

#include "platform/iplug/oversampler/wide_half_band_stages.h"

namespace iplug
{

// Two channels' samples side by side, lane 0 the first channel, lane 1 the second. The
// half-band stages recur along time, so the channels are their parallel work.
using StereoSample = xsimd::batch<double, xsimd::sse2>;
static_assert(sizeof(StereoSample) == 2 * sizeof(double), "the wide stages read the two lanes as doubles");

inline StereoSample MakeStereoSample(double first, double second)
{
  return _mm_set_pd(second, first);
}

inline double LaneOf(const StereoSample& sample, int lane)
{
  const __m128d lanes = sample;
  return _mm_cvtsd_f64(lane == 0 ? lanes : _mm_unpackhi_pd(lanes, lanes));
}

inline StereoSample WithLaneCleared(const StereoSample& sample, int lane)
{
  return lane == 0 ? MakeStereoSample(0.0, LaneOf(sample, 1)) : MakeStereoSample(LaneOf(sample, 0), 0.0);
}

// Each lane's values so far folded with another value: all bits stay clear while every
// value of the lane is finite (x - x is +0 exactly for finite x, not a number otherwise).
// The fold is bitwise, so the values can be taken in any order.
inline StereoSample FoldNonFinite(const StereoSample& marks, const StereoSample& value)
{
  return marks | (value - value);
}

inline bool LaneIsClear(const StereoSample& marks, int lane)
{
  return LaneOf(marks, lane) == 0.0;
}

// One or two channels' planar buffers, read and written a frame at a time. With one
// channel the second lane repeats the first, and only the first lane is written.
struct PlanarChannels
{
  double* first;
  double* second;
  bool stereo;

  StereoSample Load(int index) const
  {
    return stereo ? MakeStereoSample(first[index], second[index]) : StereoSample(first[index]);
  }
  void Store(int index, const StereoSample& sample) const
  {
    _mm_storel_pd(first + index, sample);
    if (stereo)
      _mm_storeh_pd(second + index, sample);
  }
  // Frames index and index + 1, with one store per channel.
  void StorePair(int index, const StereoSample& sample, const StereoSample& next) const
  {
    _mm_storeu_pd(first + index, _mm_unpacklo_pd(sample, next));
    if (stereo)
      _mm_storeu_pd(second + index, _mm_unpackhi_pd(sample, next));
  }
  wide_half_bands::Frames AsWideFrames() const { return {first, second, false, stereo}; }
};

// Frames stored together, one StereoSample each.
struct InterleavedFrames
{
  StereoSample* frames;

  StereoSample Load(int index) const { return frames[index]; }
  void Store(int index, const StereoSample& sample) const { frames[index] = sample; }
  wide_half_bands::Frames AsWideFrames() const
  {
    double* lanes = reinterpret_cast<double*>(frames);
    return {lanes, lanes, true, true};
  }
};

} // namespace iplug
