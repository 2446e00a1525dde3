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

void DownsamplingCascade::Process(double* oversampled, int frameCount, double* output)
{
  // Every stage but the last halves the signal in place; the last writes the host frames.
  int count = frameCount << activeStageCount;
  const auto runStage = [&](auto& decimator, int stage) {
    count /= 2;
    decimator.Process(oversampled, count, stage == 1 ? output : oversampled);
  };
  if (activeStageCount >= 4)
    runStage(stage4, 4);
  if (activeStageCount >= 3)
    runStage(stage3, 3);
  if (activeStageCount >= 2)
    runStage(stage2, 2);
  if (activeStageCount >= 1)
    runStage(stage1, 1);
  else
    std::copy(oversampled, oversampled + frameCount, output);
}

} // namespace iplug
