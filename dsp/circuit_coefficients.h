#pragma once

#include "dsp/circuit_settings.h"
#include "dsp/first_order_filter.h"
#include "dsp/soft_knee_clipper.h"

// Quality factor of the distortion low-pass, 0.707 exactly as voiced (not 1/sqrt(2)).
inline constexpr double kDistortionLowPassQ = 0.707;

// Highest normalized corner the distortion low-pass is set up with. The cookbook
// low-pass turns unstable at half the rate, which a 20 kHz corner reaches at processing
// rates of 40 kHz and below. Held at 0.49 its poles sit at a radius of 0.957, so it
// settles by 60 dB within about 160 samples, and the hold touches no rate above
// 40.8 kHz: 44.1 kHz and up (20 kHz is 0.4535 of 44.1 kHz) sound as voiced.
inline constexpr double kMaxDistortionLowPassFrequency = 0.49;

// Every coefficient of one channel model, derived from one consistent set of settings.
struct CircuitCoefficients
{
  FirstOrderCoefficients inputHighPass;
  FirstOrderCoefficients dcHighPass;
  FirstOrderCoefficients lessShrillLowPass;
  FirstOrderCoefficients toneHighPass;
  FirstOrderCoefficients toneLowPass;
  // Corner of the distortion low-pass over the rate, held below half the rate.
  double distortionLowPassFrequency = 0.0;
  // Ratio 1000, positive threshold -17.1 dB, negative threshold and knees as voiced.
  SoftKneeClipper clipperA;
  // The analog emulation's clipper: ratio 1000, thresholds -9 / -3 dB, knees 12 / 3 dB,
  // whatever the settings.
  SoftKneeClipper clipperB;
  // Linear gain of the drive stage.
  double drive = 1.0;
  // Corner of the distortion low-pass in Hz, as voiced.
  double corner = 20000.0;

  bool operator==(const CircuitCoefficients&) const = default;
};

// Any thread; pure: the coefficients that the given settings call for.
CircuitCoefficients DesignCircuitCoefficients(const CircuitSettings& settings);
