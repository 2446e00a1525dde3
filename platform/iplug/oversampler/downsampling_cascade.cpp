/*
 * Takes one pair of channels down through as many of its four 2x decimators as the last Reset
 * chose, fastest first. Reset clears all four stages whatever the count. The audio thread can read
 * each lane's non-finite marks or silence one lane between blocks.
 */
#include "platform/iplug/oversampler/downsampling_cascade.h"

#include <algorithm>

namespace iplug
{

void DownsamplingCascade::Reset(int stageCount)
{
  activeStageCount = std::clamp(stageCount, 0, 4);
  stage1.Reset();
  stage2.Reset();
  stage3.Reset();
  stage4.Reset();
}

void DownsamplingCascade::ClearLane(int lane)
{
  stage1.ClearLane(lane);
  stage2.ClearLane(lane);
  stage3.ClearLane(lane);
  stage4.ClearLane(lane);
}

StereoSample DownsamplingCascade::NonFiniteMarks() const
{
  StereoSample marks(0.0);
  marks = stage1.FoldNonFiniteState(marks);
  marks = stage2.FoldNonFiniteState(marks);
  marks = stage3.FoldNonFiniteState(marks);
  return stage4.FoldNonFiniteState(marks);
}

void DownsamplingCascade::Process(const PlanarChannels& oversampled, int frameCount, const PlanarChannels& output,
                                  StereoSample* scratch)
{
  // No stages: a frame-by-frame copy.
  if (activeStageCount == 0)
  {
    for (int frame = 0; frame < frameCount; ++frame)
      output.Store(frame, oversampled.Load(frame));
    return;
  }
  // The fastest stage reads the channels' buffers, the middle ones halve the interleaved
  // frames in place, and the last writes the host frames.
  const HalfBandPath path = ActiveHalfBandPath();
  // The fastest stage's output count: 512 frames at four stages gives 4096, halving to 2048, 1024
  // and 512.
  int count = frameCount << (activeStageCount - 1);
  const InterleavedFrames frames{scratch};
  // A single stage reads the channels and writes the host frames directly; middle stages overwrite
  // the scratch in place, which the decimator allows.
  const auto runStage = [&](auto& decimator, int stage) {
    const bool first = stage == activeStageCount;
    const bool last = stage == 1;
    if (first && last)
      decimator.Process(path, oversampled, count, output);
    else if (first)
      decimator.Process(path, oversampled, count, frames);
    else if (last)
      decimator.Process(path, frames, count, output);
    else
      decimator.Process(path, frames, count, frames);
    count /= 2;
  };
  // Stage 4 holds the 16x coefficients, so the stages run from the highest index down.
  if (activeStageCount >= 4)
    runStage(stage4, 4);
  if (activeStageCount >= 3)
    runStage(stage3, 3);
  if (activeStageCount >= 2)
    runStage(stage2, 2);
  runStage(stage1, 1);
}

} // namespace iplug
