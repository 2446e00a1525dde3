#pragma once

#include "platform/iplug/oversampler/half_band_coefficients.h"
#include "platform/iplug/oversampler/half_band_decimator.h"

namespace iplug
{

// One channel's way down: one to four 2x decimators in a row, the fastest first.
class DownsamplingCascade
{
public:
  // Reconfiguring thread. Chooses how many 2x stages run (0 to 4; 0 copies) and clears every stage.
  void Reset(int stageCount);

  // Audio thread. Reads frameCount << stageCount samples of oversampled, which it
  // uses as working space, and writes frameCount samples to output.
  void Process(double* oversampled, int frameCount, double* output);

private:
  int activeStageCount = 0;
  HalfBandDecimator<7> stage1{half_band_coefficients::kStage1};
  HalfBandDecimator<5> stage2{half_band_coefficients::kStage2};
  HalfBandDecimator<3> stage3{half_band_coefficients::kStage3};
  HalfBandDecimator<2> stage4{half_band_coefficients::kStage4};
};

} // namespace iplug
