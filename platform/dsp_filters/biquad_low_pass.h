#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace DspOld
{

// Coefficients of one second-order section, normalized so that a0 is 1:
// y = b0 x + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct BiquadCoefficients
{
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;

  bool operator==(const BiquadCoefficients&) const = default;
};

// RBJ Audio EQ Cookbook low-pass for a normalized frequency (corner / rate).
// Stable only for 0 < normalizedFrequency < 0.5: at half the rate its poles reach the
// unit circle and above it they leave it, so callers keep the corner below that.
// Any thread; computes one sine and one cosine.
inline BiquadCoefficients DesignCookbookLowPass(double normalizedFrequency, double q)
{
  const double w0 = 2.0 * std::numbers::pi * normalizedFrequency;
  const double cosW0 = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  const double bSide = (1.0 - cosW0) * 0.5;
  return {bSide / a0, (1.0 - cosW0) / a0, bSide / a0, -2.0 * cosW0 / a0, (1.0 - alpha) / a0};
}

// Cookbook low-pass biquad over ChannelCount interleaved channels, direct form I.
// Direct form I keeps past inputs and outputs, so a new set-up takes over from the
// signal as it stands instead of from an internal state shaped by the old coefficients.
template <int ChannelCount>
class BiquadLowPass
{
public:
  static_assert(ChannelCount > 0);

  // Any thread that owns the object; the state carries on, only coefficients change.
  void Setup(double newNormalizedFrequency, double newQ)
  {
    normalizedFrequency = newNormalizedFrequency;
    q = newQ;
    coefficients = DesignCookbookLowPass(normalizedFrequency, q);
  }

  // Audio thread: filters one frame in place, frame[c] for each channel c.
  void Process(double* frame)
  {
    for (int c = 0; c < ChannelCount; ++c)
    {
      History& h = history[c];
      const double x = frame[c];
      const double y = coefficients.b0 * x + coefficients.b1 * h.x1 + coefficients.b2 * h.x2
                       - coefficients.a1 * h.y1 - coefficients.a2 * h.y2;
      h.x2 = h.x1;
      h.x1 = x;
      h.y2 = h.y1;
      h.y1 = y;
      frame[c] = y;
    }
  }

  double NormalizedFrequency() const { return normalizedFrequency; }
  double Q() const { return q; }
  const BiquadCoefficients& Coefficients() const { return coefficients; }

  // Past inputs and outputs of one channel, newest first.
  struct History
  {
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
  };

  // For processing that carries the section in registers; the owner's thread.
  const History& GetHistory(int channel) const { return history[static_cast<std::size_t>(channel)]; }
  void SetHistory(int channel, const History& past) { history[static_cast<std::size_t>(channel)] = past; }

private:

  double normalizedFrequency = 0.0;
  double q = 0.0;
  // Until the first set-up the section passes its input unchanged.
  BiquadCoefficients coefficients;
  std::array<History, ChannelCount> history{};
};

} // namespace DspOld
