#include "dsp/soft_knee_clipper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "dsp/vector_kernels.h"

namespace
{

SoftKneeClipper MakeClipper(double thresholdPos, double thresholdNeg, double kneePos, double kneeNeg)
{
  SoftKneeClipper clipper;
  clipper.SetRatio(1000.0);
  clipper.SetThresholdPos(thresholdPos);
  clipper.SetThresholdNeg(thresholdNeg);
  clipper.SetKneePos(kneePos);
  clipper.SetKneeNeg(kneeNeg);
  return clipper;
}

// The second stage of the analog emulation.
SoftKneeClipper MakeEmulationClipper()
{
  return MakeClipper(-9.0, -3.0, 12.0, 3.0);
}

// The clipper after the distortion low-pass, with and without its soft knee.
SoftKneeClipper MakeDistortionClipper(double kneeDb)
{
  return MakeClipper(-17.1, -17.1, kneeDb, kneeDb);
}

// The clipper's exponential: the vector kernels' own, not the C library's.
double ClipperExp(double a)
{
  double result = 0.0;
  VectorKernelsFor(SimdPath::kSse2).exp(&a, &result, 1);
  return result;
}

double ProcessOne(const SoftKneeClipper& clipper, double sample)
{
  clipper.Process(&sample, 1);
  return sample;
}

TEST(SoftKneeClipperTest, LevelEstimateIsCloseToDecibelsAndFiniteAtZero)
{
  struct Case
  {
    double x;
    double expectedDb;
  };
  const std::array cases{
      Case{1.0, 0.00799}, Case{-1.0, 0.00799}, Case{0.5, -6.01261}, Case{2.0, 6.02859}, Case{0.0, -18.86835},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(SoftKneeClipper::EstimateLevelDb(c.x), c.expectedDb, 0.000005);
  }
}

// Every magnitude from the smallest subnormal to the largest double: whole octaves in
// coarse steps and one octave (where the fit's error repeats) in fine steps, each sign.
TEST(SoftKneeClipperTest, LevelEstimateIsWithinAHundredthOfADecibelOverItsWholeRange)
{
  double worst = 0.0;
  double worstAt = 0.0;
  const auto check = [&](double magnitude) {
    for (const double x : {magnitude, -magnitude})
    {
      const double error = std::fabs(SoftKneeClipper::EstimateLevelDb(x) - 20.0 * std::log10(std::fabs(x)));
      if (error > worst)
      {
        worst = error;
        worstAt = x;
      }
    }
  };
  for (int e = -1074; e <= 1023; ++e)
    for (int step = 0; step < 16; ++step)
      check(std::ldexp(1.0 + step / 16.0, e));
  check(std::numeric_limits<double>::max());
  for (int step = 0; step < 100000; ++step)
    check(1.0 + step / 100000.0);
  EXPECT_LE(worst, 0.01) << "at " << worstAt;
}

TEST(SoftKneeClipperTest, ProcessGivesTheVoicedGains)
{
  struct Case
  {
    const char* stage;
    SoftKneeClipper clipper;
    double input;
    double expected;
    double tolerance;
  };
  const std::array cases{
      Case{"emulation", MakeEmulationClipper(), 1.0, 0.354941, 5e-7},
      Case{"emulation", MakeEmulationClipper(), -1.0, -0.707540, 5e-7},
      // Below the knee only the input offset acts.
      Case{"emulation", MakeEmulationClipper(), 0.1, 0.0999999999, 5e-11},
      Case{"soft knee", MakeDistortionClipper(6.0), 1.0, 0.139817, 5e-7},
      Case{"soft knee", MakeDistortionClipper(6.0), -1.0, -0.139784, 5e-7},
      Case{"soft knee", MakeDistortionClipper(6.0), 0.1, 0.099990, 5e-7},
      Case{"hard knee", MakeDistortionClipper(0.0), 1.0, 0.139817, 5e-7},
      Case{"hard knee", MakeDistortionClipper(0.0), 0.1, 0.1 - 1e-10, 0.0},
      Case{"hard knee", MakeDistortionClipper(0.0), 0.139, 0.139 - 1e-10, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.input);
    EXPECT_NEAR(ProcessOne(c.clipper, c.input), c.expected, c.tolerance);
  }
}

TEST(SoftKneeClipperTest, InputOffsetIsRemovedAndNotAddedBack)
{
  for (const SoftKneeClipper& clipper : {MakeEmulationClipper(), MakeDistortionClipper(6.0)})
  {
    // 1e-10 becomes exactly 0, whatever gain the finite zero estimate gives.
    EXPECT_EQ(ProcessOne(clipper, 1e-10), 0.0);
    // Silence becomes -1e-10, far below every knee.
    EXPECT_EQ(ProcessOne(clipper, 0.0), -1e-10);
  }
}

TEST(SoftKneeClipperTest, LevelExactlyAtTheUpperKneeBoundTakesTheHardKneeRule)
{
  // A level where the knee rule and the hard-knee rule round differently, made the upper
  // bound exactly: threshold 0, knee twice the level.
  const double x = 2.0016206425803302;
  const double level = SoftKneeClipper::EstimateLevelDb(x);
  const SoftKneeClipper clipper = MakeClipper(0.0, 0.0, 2.0 * level, 2.0 * level);
  const double slope = 0.999;
  const double hardKneeGain = ClipperExp(std::min(0.0, (0.0 - level) * slope) * 0.1151292546497023);
  const double kneeRuleGain =
      ClipperExp(-slope * (2.0 * level) * (2.0 * level) / (2.0 * (2.0 * level)) * 0.1151292546497023);
  ASSERT_NE(hardKneeGain, kneeRuleGain);

  EXPECT_EQ(clipper.ComputeGain(x), hardKneeGain);
  // Just inside the bound the knee rule applies and meets the hard knee without a step.
  EXPECT_NEAR(clipper.ComputeGain(std::nextafter(x, 0.0)), hardKneeGain, 1e-12);
}

TEST(SoftKneeClipperTest, SettersMayComeInAnyOrder)
{
  SoftKneeClipper kneesLast;
  kneesLast.SetThresholdPos(-9.0);
  kneesLast.SetThresholdNeg(-3.0);
  kneesLast.SetKneePos(12.0);
  kneesLast.SetKneeNeg(3.0);
  kneesLast.SetRatio(1000.0);

  SoftKneeClipper repeated;
  repeated.SetKneeNeg(1.0);
  repeated.SetRatio(1000.0);
  repeated.SetKneePos(12.0);
  repeated.SetThresholdNeg(-3.0);
  repeated.SetKneeNeg(3.0);
  repeated.SetThresholdPos(-9.0);

  EXPECT_EQ(kneesLast, MakeEmulationClipper());
  EXPECT_EQ(repeated, MakeEmulationClipper());
}

TEST(SoftKneeClipperTest, CountOfZeroOrLessProcessesNothing)
{
  const SoftKneeClipper clipper = MakeEmulationClipper();
  for (int count : {0, -1})
  {
    double sample = 1.0;
    clipper.Process(&sample, count);
    EXPECT_EQ(sample, 1.0);
  }
}

} // namespace
