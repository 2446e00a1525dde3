/*
 * Pins SoftClip to fixed values: odd symmetry, zero at zero, a hold at exactly ±1 from about
 * 4.41437 outward, and a slope near 0.968754 at zero.
 */
#include "dsp/soft_clip.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace
{

TEST(SoftClipTest, GivesTheVoicedCurveAndHoldsAtFullScale)
{
  struct Case
  {
    double input;
    double expected;
    double tolerance;
  };
  const std::array cases{
      Case{1.0, 0.760406, 5e-7}, Case{-1.0, -0.760406, 5e-7}, Case{4.5, 1.0, 0.0}, Case{-10.0, -1.0, 0.0},
      Case{0.0, 0.0, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.input);
    EXPECT_NEAR(SoftClip(c.input), c.expected, c.tolerance);
  }
}

TEST(SoftClipTest, SlopeAtZeroAndWhereItReachesFullScale)
{
  const double h = 1e-7;
  // A central difference with h = 1e-7 estimates the slope at zero.
  EXPECT_NEAR((SoftClip(h) - SoftClip(-h)) / (2.0 * h), 0.968754, 5e-7);
  EXPECT_LT(SoftClip(4.41436), 1.0);
  // 4.41436 and 4.41437 bracket the input where the output first equals 1 exactly.
  EXPECT_EQ(SoftClip(4.41437), 1.0);
  EXPECT_EQ(SoftClip(-4.41437), -1.0);
}

} // namespace
