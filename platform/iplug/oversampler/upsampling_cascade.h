#pragma once

#include "platform/iplug/oversampler/half_band_coefficients.h"
#include "platform/iplug/oversampler/half_band_interpolator.h"
#include "platform/iplug/oversampler/short_delay_line.h"

namespace iplug
{

// One channel's way up: one to four 2x interpolators in a row, then a short delay
// at the top rate that brings up- and down-sampling together to 5 host samples.
class UpsamplingCascade
{
public:
  // Reconfiguring thread. Chooses how many 2x stages run (0 to 4; 0 copies) and clears every stage.
  void Reset(int stageCount);

  // Audio thread. Writes frameCount << stageCount samples to output. scratch holds
  // at least frameCount << (stageCount - 1) samples; neither may overlap input.
  void Process(const double* input, int frameCount, double* output, double* scratch);

private:
  int activeStageCount = 0;
  HalfBandInterpolator<7> stage1{half_band_coefficients::kStage1};
  HalfBandInterpolator<5> stage2{half_band_coefficients::kStage2};
  HalfBandInterpolator<3> stage3{half_band_coefficients::kStage3};
  HalfBandInterpolator<2> stage4{half_band_coefficients::kStage4};
  ShortDelayLine latencyPadding;
};

} // namespace iplug
