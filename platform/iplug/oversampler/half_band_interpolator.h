#pragma once

#include "platform/iplug/oversampler/all_pass_branch.h"
#include "platform/iplug/oversampler/half_band_path.h"
#include "platform/iplug/oversampler/wide_half_band_stages.h"

#include <array>
#include <cstddef>

namespace iplug
{

// Doubles the rate through a polyphase half-band, H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2,
// with the zero-stuffing gain of 2 folded in: each input sample gives A0's output
// and then A1's. Group delay at low frequencies is the half-band's own.
template <std::size_t SectionCount>
class HalfBandInterpolator
{
public:
  explicit constexpr HalfBandInterpolator(const std::array<double, SectionCount>& coefficients)
    : firstBranch(TakeEveryOtherCoefficient<(SectionCount + 1) / 2>(coefficients, 0))
    , secondBranch(TakeEveryOtherCoefficient<SectionCount / 2>(coefficients, 1))
  {
  }

  // Reconfiguring thread.
  void Reset()
  {
    firstBranch.Reset();
    secondBranch.Reset();
  }

  // Audio thread: one channel's lane back to silence; the state folded into marks
  // (FoldNonFinite).
  void ClearLane(int lane)
  {
    firstBranch.ClearLane(lane);
    secondBranch.ClearLane(lane);
  }
  StereoSample FoldNonFiniteState(StereoSample marks) const
  {
    return secondBranch.FoldNonFiniteState(firstBranch.FoldNonFiniteState(marks));
  }

  // Audio thread. Writes 2 * inputCount frames; output must not overlap input.
  // Source and Target are PlanarChannels or InterleavedFrames.
  template <class Source, class Target>
  void Process(const Source& input, int inputCount, const Target& output)
  {
    auto first = firstBranch;
    auto second = secondBranch;
    for (int index = 0; index < inputCount; ++index)
    {
      const StereoSample sample = input.Load(index);
      output.Store(2 * index, first.Tick(sample));
      output.Store(2 * index + 1, second.Tick(sample));
    }
    firstBranch = first;
    secondBranch = second;
  }

  // Audio thread. As Process, on the given path's build of the stage; the same output.
  // Short runs take the two-lane stages on every path (kShortestWideRun).
  template <class Source, class Target>
  void Process(HalfBandPath path, const Source& input, int inputCount, const Target& output)
  {
    if (path == HalfBandPath::kAvx2 && inputCount >= wide_half_bands::kShortestWideRun)
    {
      const wide_half_bands::StageState state = WideState();
      wide_half_bands::Interpolate(static_cast<int>(SectionCount), state, input.AsWideFrames(), inputCount,
                                  output.AsWideFrames());
      return;
    }
    Process(input, inputCount, output);
  }

  // Audio thread: the coefficients and past values as the wide stages take them.
  wide_half_bands::StageState WideState()
  {
    return {firstBranch.Coefficients(), secondBranch.Coefficients(), firstBranch.PastValues(),
            secondBranch.PastValues()};
  }

private:
  AllPassBranch<(SectionCount + 1) / 2> firstBranch;
  AllPassBranch<SectionCount / 2> secondBranch;
};

} // namespace iplug
