#pragma once

#include <cmath>

#include "dsp/circuit_coefficients.h"
#include "dsp/first_order_filter.h"
#include "dsp/hiss_generator.h"
#include "dsp/soft_clip.h"
#include "dsp/soft_knee_gain.h"
#include "dsp/vector_kernels.h"
#include "platform/dsp_filters/biquad_low_pass.h"

namespace talvik::testing
{

// The pedal's chain written plainly: one sample at a time through every step, with the
// product's scalar units (FirstOrderFilter::Step, the cookbook low-pass's Process, the
// coefficient design, SoftClip, the clippers' level estimate and gain curve) and the C
// library's frexp and exp in the clippers, not the kernels' own exponential that
// SoftKneeClipper::ComputeGain takes. The fast path must give its samples within one
// single-precision step. Given the clippers of a vector path instead, one sample at a
// time, the fast path on that vector path must give its samples to the bit: everything
// else is the same operations in the same order.
class ReferenceCircuit
{
public:
  explicit ReferenceCircuit(const CircuitSettings& settingsToUse, const VectorKernels* vectorClippers = nullptr)
    : settings(settingsToUse), coefficients(DesignCircuitCoefficients(settingsToUse)), clippers(vectorClippers)
  {
    inputHighPass.SetCoefficients(coefficients.inputHighPass);
    dcHighPass.SetCoefficients(coefficients.dcHighPass);
    lessShrillLowPass.SetCoefficients(coefficients.lessShrillLowPass);
    toneHighPass.SetCoefficients(coefficients.toneHighPass);
    toneLowPass.SetCoefficients(coefficients.toneLowPass);
    distortionLowPass.Setup(coefficients.distortionLowPassFrequency, kDistortionLowPassQ);
  }

  // The hiss draws come from `hiss`, one per sample, when the hiss is on.
  void Process(double* samples, int count, HissDraws& hiss)
  {
    for (int i = 0; i < count; ++i)
      samples[i] = Step(samples[i], hiss);
  }

private:
  double Clip(const SoftKneeClipper& clipper, double sample) const
  {
    if (clippers)
    {
      clippers->softKneeClip(clipper.Curve(), &sample, 1);
      return sample;
    }
    const double x = sample - 1e-10;
    const double gainDb = SoftKneeGainDb(clipper.Curve(), x, SoftKneeClipper::EstimateLevelDb(x));
    return x * std::exp(gainDb * kNepersPerDecibel);
  }

  double Step(double x, HissDraws& hiss)
  {
    x = x * 0.158489;
    x = inputHighPass.Step(x + 1e-23);
    x = x * 63.0;
    if (settings.analogEmulation)
    {
      x = Clip(coefficients.clipperB, x);
      x = dcHighPass.Step(x + 1e-23);
      x = x * coefficients.drive;
      x = SoftClip(x);
    }
    else
    {
      x = x * coefficients.drive;
    }
    distortionLowPass.Process(&x);
    x = Clip(coefficients.clipperA, x);
    x = lessShrillLowPass.Step(x + 1e-23);
    const double a = x + 1e-23;
    const double hp = toneHighPass.Step(a);
    const double lp = toneLowPass.Step(a);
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
  FirstOrderFilter inputHighPass;
  FirstOrderFilter dcHighPass;
  FirstOrderFilter lessShrillLowPass;
  FirstOrderFilter toneHighPass;
  FirstOrderFilter toneLowPass;
  DspOld::BiquadLowPass<1> distortionLowPass;
};

} // namespace talvik::testing
