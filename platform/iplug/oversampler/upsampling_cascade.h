#pragma once

#include "platform/iplug/oversampler/half_band_coefficients.h"
#include "platform/iplug/oversampler/half_band_interpolator.h"
#include "platform/iplug/oversampler/short_delay_line.h"
#include "platform/iplug/oversampler/stereo_sample.h"

namespace iplug
{

// The way up of one or two channels, side by side in vector lanes: one to four 2x
// interpolators in a row, then a short delay at the top rate that brings up- and
// down-sampling together to 5 host samples.
class UpsamplingCascade
{
public:
  // Reconfiguring thread. Chooses how many 2x stages run (0 to 4; 0 copies) and clears every stage.
  void Reset(int stageCount);

  // Audio thread: one channel's lane back to silence; the states folded into marks
  // (FoldNonFinite), clear in the lanes that hold only finite numbers.
  void ClearLane(int lane);
  StereoSample NonFiniteMarks() const;

  // Audio thread. Writes frameCount << stageCount frames to output. The two scratch areas
  // hold that many frames each; neither may overlap input or output.
  void Process(const PlanarChannels& input, int frameCount, const PlanarChannels& output, StereoSample* scratch,
               StereoSample* otherScratch);

private:
  int activeStageCount = 0;
  HalfBandInterpolator<7> stage1{half_band_coefficients::kStage1};
  HalfBandInterpolator<5> stage2{half_band_coefficients::kStage2};
  HalfBandInterpolator<3> stage3{half_band_coefficients::kStage3};
  HalfBandInterpolator<2> stage4{half_band_coefficients::kStage4};
  ShortDelayLine latencyPadding;
};

} // namespace iplug
