#pragma once

#include "platform/iplug/oversampler/half_band_coefficients.h"
#include "platform/iplug/oversampler/half_band_decimator.h"
#include "platform/iplug/oversampler/stereo_sample.h"

namespace iplug
{

// The way down of one or two channels, side by side in vector lanes: one to four 2x
// decimators in a row, the fastest first.
class DownsamplingCascade
{
public:
  // Reconfiguring thread. Chooses how many 2x stages run (0 to 4; 0 copies) and clears every stage.
  void Reset(int stageCount);

  // Audio thread: one channel's lane back to silence; the states folded into marks
  // (FoldNonFinite), clear in the lanes that hold only finite numbers.
  void ClearLane(int lane);
  StereoSample NonFiniteMarks() const;

  // Audio thread. Reads frameCount << stageCount frames of oversampled and writes
  // frameCount frames to output; scratch holds half as many frames as oversampled.
  void Process(const PlanarChannels& oversampled, int frameCount, const PlanarChannels& output,
               StereoSample* scratch);

private:
  int activeStageCount = 0;
  HalfBandDecimator<7> stage1{half_band_coefficients::kStage1};
  HalfBandDecimator<5> stage2{half_band_coefficients::kStage2};
  HalfBandDecimator<3> stage3{half_band_coefficients::kStage3};
  HalfBandDecimator<2> stage4{half_band_coefficients::kStage4};
};

} // namespace iplug
