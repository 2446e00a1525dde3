/*
 * Measures the meter level. Detect feeds each frame's scaled peak through two followers. It works
 * on local copies and writes them back after the block. It keeps the block's maximum and converts
 * it to dB.
 */
#include "dsp/ostrel_vu.h"

#include <algorithm>
#include <cmath>

double OstrelVU::Detect(double** channels, int count)
{
  const int channelsRead = ChannelCount();
  LevelSmoother first = firstSmoother;
  LevelSmoother second = secondSmoother;
  double m = 0.0;
  for (int i = 0; i < count; ++i)
  {
    double peak = 0.0;
    for (int c = 0; c < channelsRead; ++c)
    {
      peak = std::max(peak, std::fabs(channels[c][i]));
    }
    const double smoothed = first.Step(peak * kInputScale);
    m = std::max(m, second.Step(std::fabs(smoothed)));
  }
  firstSmoother = first;
  secondSmoother = second;

  // 8.685889638065037 is 20 / ln 10, so this is 20 log10 m. For example, m = 0.125 gives -18.06 +
  // 18, about -0.06 dB.
  const double level = std::log(std::fabs(m)) * 8.685889638065037 + levelOffset;
  StoreLevel(level);
  return level;
}

void OstrelVU::SetSampleRate(int rate)
{
  // This per-sample coefficient decays to 0.001 (60 dB) after 0.3 × rate samples, which is 13230
  // samples at 44.1 kHz.
  const double coefficient = std::pow(0.001, 1.0 / (0.3 * rate));
  firstSmoother.SetCoefficients(coefficient, coefficient);
  secondSmoother.SetCoefficients(coefficient, coefficient);
}

void OstrelVU::Reset()
{
  firstSmoother.Reset();
  secondSmoother.Reset();
}

bool OstrelVU::HasFiniteState() const
{
  return std::isfinite(firstSmoother.State()) && std::isfinite(secondSmoother.State());
}
