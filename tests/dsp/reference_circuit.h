#pragma once

#include <cmath>

#include "dsp/circuit_coefficients.h"
#include "dsp/hiss_generator.h"
#include "dsp/soft_clip.h"
#include "dsp/vector_kernels.h"

namespace talvik::testing
{

// The pedal's chain written plainly: one sample at a time through every step, scalar
// doubles, the C library's frexp and exp in the clippers (SoftKneeClipper::ComputeGain).
// The fast path must give its samples within one single-precision step. Given the
// clippers of a vector path instead, one sample at a time, the fast path on that vector
// path must give its samples to the bit: everything else is the same operations in the
// same order.
class ReferenceCircuit
{
public:
  explicit ReferenceCircuit(const CircuitSettings& settingsToUse, const VectorKernels* vectorClippers = nullptr)
    : settings(settingsToUse), coefficients(DesignCircuitCoefficients(settingsToUse)), clippers(vectorClippers)
  {
    clipperB.SetRatio(1000.0);
    clipperB.SetThresholdPos(-9.0);
    clipperB.SetThresholdNeg(-3.0);
    clipperB.SetKneePos(12.0);
    clipperB.SetKneeNeg(3.0);
    const double w0 = 2.0 * 3.14159265358979323846 * coefficients.distortionLowPassFrequency;
    const double alpha = std::sin(w0) / (2.0 * kDistortionLowPassQ);
    const double a0 = 1.0 + alpha;
    biquad = {(1.0 - std::cos(w0)) * 0.5 / a0, (1.0 - std::cos(w0)) / a0, (1.0 - std::cos(w0)) * 0.5 / a0,
              -2.0 * std::cos(w0) / a0, (1.0 - alpha) / a0};
  }

  // The hiss draws come from `hiss`, one per sample, when the hiss is on.
  void Process(double* samples, int count, HissDraws& hiss)
  {
    for (int i = 0; i < count; ++i)
      samples[i] = Step(samples[i], hiss);
  }

private:
  struct Section
  {
    double x1 = 0.0;
    double y1 = 0.0;

    double Step(const FirstOrderCoefficients& c, double x)
    {
      const double y = c.b0 * x + c.b1 * x1 + c.a1 * y1;
      x1 = x;
      y1 = y;
      return y;
    }
  };

  double Clip(const SoftKneeClipper& clipper, double sample) const
  {
    if (clippers)
    {
      clippers->softKneeClip(clipper.Curve(), &sample, 1);
      return sample;
    }
    const double x = sample - 1e-10;
    return x * clipper.ComputeGain(x);
  }

  double Step(double x, HissDraws& hiss)
  {
    x = x * 0.158489;
    x = inputHighPass.Step(coefficients.inputHighPass, x + 1e-23);
    x = x * 63.0;
    if (settings.analogEmulation)
    {
      x = Clip(clipperB, x);
      x = dcHighPass.Step(coefficients.dcHighPass, x + 1e-23);
      x = x * coefficients.drive;
      x = SoftClip(x);
    }
    else
    {
      x = x * coefficients.drive;
    }
    const double y = biquad.b0 * x + biquad.b1 * bx1 + biquad.b2 * bx2 - biquad.a1 * by1 - biquad.a2 * by2;
    bx2 = bx1;
    bx1 = x;
    by2 = by1;
    by1 = y;
    x = Clip(coefficients.clipperA, y);
    x = lessShrillLowPass.Step(coefficients.lessShrillLowPass, x + 1e-23);
    const double a = x + 1e-23;
    const double hp = toneHighPass.Step(coefficients.toneHighPass, a);
    const double lp = toneLowPass.Step(coefficients.toneLowPass, a);
    double e = lp + settings.toneAmount * (hp - lp);
    e = e * settings.levelAmount;
    x = e * (1.0 + 0.1 * settings.distAmount);
    if (settings.analogEmulation)
      x = SoftClip(x);
    x = x * 6.30957;
    if (settings.analogHiss)
      x = x + 1e-5 * hiss.Next();
    return x;
  }

  CircuitSettings settings;
  CircuitCoefficients coefficients;
  const VectorKernels* clippers;
  SoftKneeClipper clipperB;
  Section inputHighPass;
  Section dcHighPass;
  Section lessShrillLowPass;
  Section toneHighPass;
  Section toneLowPass;
  DspOld::BiquadCoefficients biquad;
  double bx1 = 0.0, bx2 = 0.0, by1 = 0.0, by2 = 0.0;
};

} // namespace talvik::testing
