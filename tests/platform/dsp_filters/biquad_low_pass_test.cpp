/*
 * Tests the low-pass biquad by feeding it a unit impulse and reading its frequency response from a
 * direct Fourier sum over the recorded output. The cases check the gain at DC, below the corner
 * and at it, the stop at half the sample rate, the twelve-decibel-per-octave slope and whether the
 * response rings out. They also check that a new Setup and multi-channel processing keep each
 * channel's state.
 */
#include "platform/dsp_filters/biquad_low_pass.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace
{

constexpr double kQ = 0.707;

std::vector<double> ImpulseResponse(DspOld::BiquadLowPass<1>& filter, int length)
{
  std::vector<double> response;
  for (int i = 0; i < length; ++i)
  {
    // A single 1.0 followed by zeros, so the recorded outputs are the filter's impulse response.
    // The filter's state carries over between calls.
    double sample = i == 0 ? 1.0 : 0.0;
    filter.Process(&sample);
    response.push_back(sample);
  }
  return response;
}

// Magnitude in dB of the impulse response's spectrum at a normalized frequency.
double MagnitudeDb(const std::vector<double>& response, double normalizedFrequency)
{
  // Evaluates the discrete-time Fourier transform of the truncated response at one frequency,
  // given in cycles per sample.
  std::complex<double> sum;
  for (size_t n = 0; n < response.size(); ++n)
  {
    sum += response[n] * std::polar(1.0, -2.0 * std::numbers::pi * normalizedFrequency * static_cast<double>(n));
  }
  return 20.0 * std::log10(std::abs(sum));
}

TEST(BiquadLowPassTest, ResponseHasTheCookbookShape)
{
  struct Case
  {
    double corner;
    double probe;
    double expectedDb;
    double tolerance;
  };
  // Corners and probes are fractions of the sample rate, so 20000.0 / 44100.0 is a 20 kHz corner
  // at 44.1 kHz. The first case probes DC, where the gain must be exactly 0 dB.
  const std::array cases{
      Case{0.1, 0.0, 0.0, 1e-9},
      // At the corner the cookbook low-pass passes the quality factor: 20 log10(0.707).
      Case{0.1, 0.1, -3.0116, 0.0001},
      Case{20000.0 / 44100.0, 1000.0 / 44100.0, 0.0, 0.01},
      Case{20000.0 / 44100.0, 20000.0 / 44100.0, -3.0116, 0.0001},
      Case{0.49, 0.49, -3.0116, 0.0001},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner << ", probe " << c.probe);
    DspOld::BiquadLowPass<1> filter;
    filter.Setup(c.corner, kQ);
    EXPECT_NEAR(MagnitudeDb(ImpulseResponse(filter, 20000), c.probe), c.expectedDb, c.tolerance);
  }
}

TEST(BiquadLowPassTest, StopsHalfTheRateAndFallsTwelveDecibelsPerOctave)
{
  DspOld::BiquadLowPass<1> filter;
  filter.Setup(0.01, kQ);
  const std::vector<double> response = ImpulseResponse(filter, 20000);
  // A corner of 0.01 leaves half the rate more than 200 dB down. From 0.04 to 0.08, one octave
  // well above the corner, the gain drops by about 12 dB.
  EXPECT_LT(MagnitudeDb(response, 0.5), -200.0);
  EXPECT_NEAR(MagnitudeDb(response, 0.08) - MagnitudeDb(response, 0.04), -12.0, 0.5);
}

TEST(BiquadLowPassTest, RingsOutJustBelowHalfTheRateButNotAtOrAboveIt)
{
  struct Case
  {
    double corner;
    bool decays;
  };
  // At a corner of 0.49 the response falls below 1e-12 within 2000 samples. At 0.6, past half the
  // rate, it does not.
  for (const Case& c : {Case{0.49, true}, Case{0.6, false}})
  {
    SCOPED_TRACE(c.corner);
    DspOld::BiquadLowPass<1> filter;
    filter.Setup(c.corner, kQ);
    const std::vector<double> response = ImpulseResponse(filter, 2000);
    EXPECT_EQ(std::fabs(response.back()) < 1e-12, c.decays);
  }
}

TEST(BiquadLowPassTest, NewSetupKeepsTheState)
{
  DspOld::BiquadLowPass<1> filter;
  filter.Setup(0.01, kQ);
  double sample = 0.0;
  // A constant 1.0 held long enough settles a filter with unity DC gain at 1.0, and its stored
  // history then holds 1.0 as well.
  for (int i = 0; i < 20000; ++i)
  {
    sample = 1.0;
    filter.Process(&sample);
  }
  ASSERT_NEAR(sample, 1.0, 1e-12);
  // With the history still at 1.0, the new coefficients also give 1.0 at once, because the new
  // filter has unity gain at DC too.
  filter.Setup(0.2, kQ);
  EXPECT_EQ(filter.NormalizedFrequency(), 0.2);
  EXPECT_EQ(filter.Q(), kQ);
  sample = 1.0;
  filter.Process(&sample);
  // A cleared state would give b0, about 0.2 here.
  EXPECT_NEAR(sample, 1.0, 1e-12);
}

TEST(BiquadLowPassTest, ChannelsKeepTheirOwnState)
{
  DspOld::BiquadLowPass<1> single;
  DspOld::BiquadLowPass<2> pair;
  single.Setup(0.05, kQ);
  pair.Setup(0.05, kQ);
  for (int i = 0; i < 64; ++i)
  {
    // A mono impulse beside a silent second channel must match the one-channel filter exactly, and
    // the silent channel must stay at zero, so no state leaks between channels.
    double mono = i == 0 ? 1.0 : 0.0;
    std::array<double, 2> frame{mono, 0.0};
    single.Process(&mono);
    pair.Process(frame.data());
    EXPECT_EQ(frame[0], mono);
    EXPECT_EQ(frame[1], 0.0);
  }
}

} // namespace
