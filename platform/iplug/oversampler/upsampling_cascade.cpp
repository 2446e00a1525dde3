#include "platform/iplug/oversampler/upsampling_cascade.h"

#include <algorithm>
#include <array>
#include <utility>

namespace iplug
{
namespace
{
// Top-rate samples that, added to the stages' own delays, make 5 host samples
// (see design_half_bands.py): 2x 3.0 + 4/2, 4x 4.25 + 3/4, 8x 4.666 + 3/8, 16x 4.804 + 3/16.
constexpr std::array<int, 5> kPaddingByStageCount{0, 4, 3, 3, 3};
} // namespace

void UpsamplingCascade::Reset(int stageCount)
{
  activeStageCount = std::clamp(stageCount, 0, 4);
  stage1.Reset();
  stage2.Reset();
  stage3.Reset();
  stage4.Reset();
  latencyPadding.Reset(kPaddingByStageCount[static_cast<std::size_t>(activeStageCount)]);
}

void UpsamplingCascade::ClearLane(int lane)
{
  stage1.ClearLane(lane);
  stage2.ClearLane(lane);
  stage3.ClearLane(lane);
  stage4.ClearLane(lane);
  latencyPadding.ClearLane(lane);
}

StereoSample UpsamplingCascade::NonFiniteMarks() const
{
  StereoSample marks(0.0);
  marks = stage1.FoldNonFiniteState(marks);
  marks = stage2.FoldNonFiniteState(marks);
  marks = stage3.FoldNonFiniteState(marks);
  marks = stage4.FoldNonFiniteState(marks);
  return latencyPadding.FoldNonFiniteState(marks);
}

void UpsamplingCascade::Process(const PlanarChannels& input, int frameCount, const PlanarChannels& output,
                                StereoSample* scratch, StereoSample* otherScratch)
{
  if (activeStageCount == 0)
  {
    for (int frame = 0; frame < frameCount; ++frame)
      output.Store(frame, input.Load(frame));
    return;
  }
  // The stages work on interleaved frames, each writing the scratch area the previous one
  // did not; the padding delay writes the channels' buffers.
  const HalfBandPath path = ActiveHalfBandPath();
  int count = frameCount;
  InterleavedFrames target{scratch};
  InterleavedFrames spare{otherScratch};
  stage1.Process(path, input, count, target);
  count *= 2;
  const auto runStage = [&](auto& interpolator) {
    interpolator.Process(path, target, count, spare);
    std::swap(target, spare);
    count *= 2;
  };
  if (activeStageCount >= 2)
    runStage(stage2);
  if (activeStageCount >= 3)
    runStage(stage3);
  if (activeStageCount >= 4)
    runStage(stage4);
  latencyPadding.Process(target.frames, count, output);
}

} // namespace iplug
