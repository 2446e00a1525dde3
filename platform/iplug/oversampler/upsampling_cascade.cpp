#include "platform/iplug/oversampler/upsampling_cascade.h"

#include <algorithm>
#include <array>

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

void UpsamplingCascade::Process(const double* input, int frameCount, double* output, double* scratch)
{
  if (activeStageCount == 0)
  {
    std::copy(input, input + frameCount, output);
    return;
  }
  // Stages alternate between output and scratch so that the last one lands in output.
  const auto targetOf = [&](int stage) { return (activeStageCount - stage) % 2 == 0 ? output : scratch; };
  const double* source = input;
  int count = frameCount;
  const auto runStage = [&](auto& interpolator, int stage) {
    double* target = targetOf(stage);
    interpolator.Process(source, count, target);
    source = target;
    count *= 2;
  };
  runStage(stage1, 1);
  if (activeStageCount >= 2)
    runStage(stage2, 2);
  if (activeStageCount >= 3)
    runStage(stage3, 3);
  if (activeStageCount >= 4)
    runStage(stage4, 4);
  latencyPadding.Process(output, count);
}

} // namespace iplug
