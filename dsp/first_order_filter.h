#pragma once

#include <cmath>
#include <numbers>

// Coefficients of one first-order recursive section: y = b0 x + b1 x[n-1] + a1 y[n-1].
struct FirstOrderCoefficients
{
  double b0 = 0.0;
  double b1 = 0.0;
  double a1 = 0.0;

  // Any thread. Gain 0 at DC and 1 at half the rate.
  static FirstOrderCoefficients HighPass(double cornerHz, int sampleRate)
  {
    const double c = PoleFor(cornerHz, sampleRate);
    return {(1.0 + c) / 2.0, -(1.0 + c) / 2.0, c};
  }

  // Any thread. Gain 1 at DC.
  static FirstOrderCoefficients LowPass(double cornerHz, int sampleRate)
  {
    const double c = PoleFor(cornerHz, sampleRate);
    return {1.0 - c, 0.0, c};
  }

  bool operator==(const FirstOrderCoefficients&) const = default;

private:
  static double PoleFor(double cornerHz, int sampleRate)
  {
    return std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  }
};

// One first-order recursive section with its own state. Owned by one thread.
class FirstOrderFilter
{
public:
  // New coefficients take over from the current state; the state is never cleared.
  void SetCoefficients(const FirstOrderCoefficients& coefficients)
  {
    b0 = coefficients.b0;
    b1 = coefficients.b1;
    a1 = coefficients.a1;
  }

  FirstOrderCoefficients Coefficients() const { return {b0, b1, a1}; }

  // The last input and output, for processing that carries the section in registers.
  double PastInput() const { return x1; }
  double PastOutput() const { return y1; }
  void SetPast(double input, double output)
  {
    x1 = input;
    y1 = output;
  }

  double Step(double x)
  {
    const double y = b0 * x + b1 * x1 + a1 * y1;
    x1 = x;
    y1 = y;
    return y;
  }

private:
  double x1 = 0.0;
  double y1 = 0.0;
  double b0 = 0.0;
  double b1 = 0.0;
  double a1 = 0.0;
};
