#pragma once

#include <array>

#include "platform/iplug/oversampler/stereo_sample.h"

namespace iplug
{

// A delay of a few whole frames of two channels. It pads the oversampler's filters out
// to their stated latency at the oversampled rate.
class ShortDelayLine
{
public:
  static constexpr int kMaxLength = 4;

  // Reconfiguring thread. Sets the length (clamped to 0..kMaxLength) and clears the stored frames.
  void Reset(int length);

  // Audio thread: one channel's lane back to silence; the stored frames folded into marks
  // (FoldNonFinite).
  void ClearLane(int lane);
  StereoSample FoldNonFiniteState(StereoSample marks) const;

  // Audio thread. Writes count frames, delayed, into output's channels, continuing from
  // the previous call.
  void Process(const StereoSample* frames, int count, const PlanarChannels& output);

private:
  std::array<StereoSample, kMaxLength> stored{};
  int length = 0;
  int position = 0;
};

} // namespace iplug
