/*
 * Checks the first-order filter designs by driving each with a steady or alternating input until
 * it settles and comparing the output's magnitude with the expected gain at DC and at half the
 * sample rate, then checks that new coefficients take over the state already built up.
 */
#include "dsp/first_order_filter.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace
{

// Output after the filter has settled on a steady DC (+1) or half-rate (+1, -1, ...) input.
double SettledMagnitude(const FirstOrderCoefficients& coefficients, bool halfRate)
{
  FirstOrderFilter filter;
  filter.SetCoefficients(coefficients);
  double y = 0.0;
  for (int i = 0; i < 20000; ++i)
  {
    // Odd indices give -1, so the half-rate input runs +1, -1, +1 and so on; the last output comes
    // at i = 19999, an odd index, and fabs removes its sign.
    y = filter.Step(halfRate && i % 2 == 1 ? -1.0 : 1.0);
  }
  return std::fabs(y);
}

TEST(FirstOrderFilterTest, FormsPassAndStopWhereTheyShould)
{
  struct Case
  {
    const char* form;
    FirstOrderCoefficients coefficients;
    double dcGain;
    double halfRateGain;
  };
  const int rate = 44100;
  const std::array cases{
      Case{"high-pass 600 Hz", FirstOrderCoefficients::HighPass(600.0, rate), 0.0, 1.0},
      Case{"high-pass 10 Hz", FirstOrderCoefficients::HighPass(10.0, rate), 0.0, 1.0},
      // (1 - c) / (1 + c) with c = 0.967210.
      Case{"low-pass 234 Hz", FirstOrderCoefficients::LowPass(234.0, rate), 1.0, 0.016668},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.form);
    EXPECT_NEAR(SettledMagnitude(c.coefficients, false), c.dcGain, 1e-9);
    // The half-rate tolerance is looser because the expected low-pass gain is given to only six
    // decimals.
    EXPECT_NEAR(SettledMagnitude(c.coefficients, true), c.halfRateGain, 5e-7);
  }
}

TEST(FirstOrderFilterTest, NewCoefficientsCarryOnFromTheState)
{
  FirstOrderFilter filter;
  filter.SetCoefficients(FirstOrderCoefficients::LowPass(234.0, 44100));
  for (int i = 0; i < 20000; ++i)
  {
    filter.Step(1.0);
  }
  // The 234 Hz filter has settled at the DC output 1, and a low-pass has unity DC gain, so
  // carrying that state over yields 1 at once.
  filter.SetCoefficients(FirstOrderCoefficients::LowPass(6577.0, 44100));
  // A cleared state would start again from 1 - c, far below 1.
  EXPECT_NEAR(filter.Step(1.0), 1.0, 1e-12);
}

} // namespace
