/*
 * Keeps the settings of a two-sided soft-knee clipper, together with its derived knee bounds and
 * slope. It applies the clipper either to one sample or to a block through the active vector
 * kernels. Both paths read the same curve record and use the kernels' exponential.
 */
#include "dsp/soft_knee_clipper.h"

#include <cmath>

#include <xsimd/xsimd.hpp>

#include "dsp/paired_lanes.h"
#include "dsp/soft_knee_gain.h"
#include "dsp/vector_kernels.h"
#include "dsp/vector_math.h"

void SoftKneeClipper::SetRatio(double r)
{
  ratio = r;
  // For example, ratio 1000 gives slope 0.999 and ratio 1 gives 0.
  slope = 1.0 - 1.0 / r;
}

void SoftKneeClipper::SetThresholdPos(double dB)
{
  thresholdPos = dB;
  // The knee spans half its width on each side of the threshold. A threshold of -17.1 dB with a 6
  // dB knee gives -20.1 to -14.1 dB.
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
  // frexp splits |x| into a mantissa in [0.5, 1) and a power-of-two exponent (both 0 for zero).
  // LevelDbOfSplit combines the two.
  int e = 0;
  const double m = std::frexp(std::fabs(x), &e);
  return LevelDbOfSplit(m, static_cast<double>(e));
}

double SoftKneeClipper::ComputeGain(double x) const
{
  // The kernels' own exponential, in one lane of the baseline's vector: the C library's
  // exp rounds a few percent of the gains the other way.
  const Pair exponent(SoftKneeGainDb(Curve(), x, EstimateLevelDb(x)) * kNepersPerDecibel);
  return FirstOf(vector_math::Exp<xsimd::sse2>(exponent));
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
