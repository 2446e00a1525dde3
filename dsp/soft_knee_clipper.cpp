#include "dsp/soft_knee_clipper.h"

#include <cmath>

#include "dsp/soft_knee_gain.h"
#include "dsp/vector_kernels.h"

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
  return LevelDbOfSplit(m, static_cast<double>(e));
}

double SoftKneeClipper::ComputeGain(double x) const
{
  return std::exp(SoftKneeGainDb(Curve(), x, EstimateLevelDb(x)) * kNepersPerDecibel);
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
