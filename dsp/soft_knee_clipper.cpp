#include "dsp/soft_knee_clipper.h"

#include "dsp/vector_kernels.h"

#include <algorithm>
#include <cmath>

void SoftKneeClipper::SetRatio(double r)
{
  ratio = r;
  slope = 1.0 - 1.0 / r;
}

void SoftKneeClipper::SetThresholdPos(double dB)
{
  thresholdPos = dB;
  kneeLowPos = dB - kneePos * 0.5;
  kneeHighPos = dB + kneePos * 0.5;
}

void SoftKneeClipper::SetThresholdNeg(double dB)
{
  thresholdNeg = dB;
  kneeLowNeg = dB - kneeNeg * 0.5;
  kneeHighNeg = dB + kneeNeg * 0.5;
}

void SoftKneeClipper::SetKneePos(double dB)
{
  kneePos = dB;
  kneeLowPos = thresholdPos - dB * 0.5;
  kneeHighPos = thresholdPos + dB * 0.5;
}

void SoftKneeClipper::SetKneeNeg(double dB)
{
  kneeNeg = dB;
  kneeLowNeg = thresholdNeg - dB * 0.5;
  kneeHighNeg = thresholdNeg + dB * 0.5;
}

double SoftKneeClipper::EstimateLevelDb(double x)
{
  int e = 0;
  const double m = std::frexp(std::fabs(x), &e);
  // A cubic fit of log2 over the mantissa's octave; the coefficients are single-precision
  // values, the arithmetic is double.
  return ((e - 3.1339645385742188) + ((1.2314958572387695 * m - 4.11852502822876) * m + 6.021970272064209) * m)
         * 6.020599913279624;
}

double SoftKneeClipper::ComputeGain(double x) const
{
  const bool positive = x >= 0.0;
  const double threshold = positive ? thresholdPos : thresholdNeg;
  const double knee = positive ? kneePos : kneeNeg;
  const double kneeLow = positive ? kneeLowPos : kneeLowNeg;
  const double kneeHigh = positive ? kneeHighPos : kneeHighNeg;
  const double level = EstimateLevelDb(x);

  double gainDb = 0.0;
  if (knee > 0.0 && kneeLow < level && level < kneeHigh)
  {
    gainDb = -slope * (level - kneeLow) * (level - kneeLow) / (2.0 * knee);
  }
  else if (level > threshold)
  {
    gainDb = std::min(0.0, (threshold - level) * slope);
  }
  return std::exp(gainDb * 0.1151292546497023);
}

SoftKneeCurve SoftKneeClipper::Curve() const
{
  return {thresholdPos, thresholdNeg, kneeLowPos, kneeHighPos, kneeLowNeg, kneeHighNeg, kneePos, kneeNeg, slope,
          inputOffset};
}

void SoftKneeClipper::Process(double* samples, int count) const
{
  if (count > 0)
    ActiveVectorKernels().softKneeClip(Curve(), samples, count);
}
