#pragma once

#include "platform/iplug/oversampler/all_pass_branch.h"
#include "platform/iplug/oversampler/half_band_path.h"
#include "platform/iplug/oversampler/wide_half_band_stages.h"

#include <array>
#include <cstddef>

namespace iplug
{

// Halves the rate through a polyphase half-band, H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2,
// keeping the filter's odd output phase: output n is H's output at 2n + 1, made from
// the pair (2n, 2n + 1). That phase is one input sample earlier than the even one,
// so the delay is the half-band's group delay less one sample at the input rate.
template <std::size_t SectionCount>
class HalfBandDecimator
{
public:
  explicit constexpr HalfBandDecimator(const std::array<double, SectionCount>& coefficients)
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

  // Audio thread. Reads 2 * outputCount frames. Output may be the input buffer itself: frame n is
  // written only after frames 2n and 2n + 1 have been read.
  // Source and Target are PlanarChannels or InterleavedFrames.
  template <class Source, class Target>
  void Process(const Source& input, int outputCount, const Target& output)
  {
    auto first = firstBranch;
    auto second = secondBranch;
    for (int index = 0; index < outputCount; ++index)
    {
      const StereoSample evenSample = input.Load(2 * index);
      const StereoSample oddSample = input.Load(2 * index + 1);
      output.Store(index, StereoSample(0.5) * (first.Tick(oddSample) + second.Tick(evenSample)));
    }
    firstBranch = first;
    secondBranch = second;
  }

  // Audio thread. As Process, on the given path's build of the stage; the same output.
  // Short runs take the two-lane stages on every path (kShortestWideRun).
  template <class Source, class Target>
  void Process(HalfBandPath path, const Source& input, int outputCount, const Target& output)
  {
    if (path == HalfBandPath::kAvx2 && outputCount >= wide_half_bands::kShortestWideRun)
    {
      const wide_half_bands::StageState state = WideState();
      wide_half_bands::Decimate(static_cast<int>(SectionCount), state, input.AsWideFrames(), outputCount,
                                  output.AsWideFrames());
      return;
    }
    Process(input, outputCount, output);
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
