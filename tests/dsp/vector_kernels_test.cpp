#include "dsp/vector_kernels.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

std::string NameOf(SimdPath path)
{
  switch (path)
  {
  case SimdPath::kSse2:
    return "SSE2";
  case SimdPath::kAvx2:
    return "AVX2";
  case SimdPath::kAvx512:
    return "AVX512";
  }
  return "unknown";
}

// Units in the last place between two doubles of the same sign.
std::int64_t UlpsBetween(double a, double b)
{
  std::int64_t bitsA = 0;
  std::int64_t bitsB = 0;
  std::memcpy(&bitsA, &a, sizeof a);
  std::memcpy(&bitsB, &b, sizeof b);
  return bitsA > bitsB ? bitsA - bitsB : bitsB - bitsA;
}

// Every path this processor runs; the others cannot be checked here.
class VectorKernelsTest : public testing::TestWithParam<SimdPath>
{
protected:
  void SetUp() override
  {
    if (GetParam() > WidestSimdPath())
      GTEST_SKIP() << "this processor does not run " << NameOf(GetParam());
  }

  const VectorKernels& Kernels() const { return VectorKernelsFor(GetParam()); }
};

// Powers of two and their neighbours, where an exponent or mantissa taken apart wrongly
// shows at once, zero, subnormal numbers and a spread of ordinary levels.
std::vector<double> LevelSweep()
{
  std::vector<double> values{0.0, -0.0, DBL_MIN, DBL_TRUE_MIN, 3.0 * DBL_TRUE_MIN, DBL_MIN / 3.0, DBL_MAX, 1e-10};
  for (int e = -1074; e <= 1023; e += 7)
  {
    const double power = std::ldexp(1.0, e);
    for (double v : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), -power})
      values.push_back(v);
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-40.0, 10.0);
  for (int i = 0; i < 5000; ++i)
    values.push_back((i % 2 ? -1.0 : 1.0) * std::exp2(exponent(random)));
  return values;
}

TEST_P(VectorKernelsTest, LevelEstimateEqualsTheScalarEstimateToTheBit)
{
  const std::vector<double> values = LevelSweep();
  std::vector<double> levels(values.size());
  Kernels().estimateLevelsDb(values.data(), levels.data(), static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
  {
    SCOPED_TRACE(testing::Message() << std::hexfloat << values[i]);
    ASSERT_EQ(levels[i], SoftKneeClipper::EstimateLevelDb(values[i]));
  }
}

TEST_P(VectorKernelsTest, ExponentialIsWithinOneUnitInTheLastPlace)
{
  std::vector<double> values{0.0, -0.0, 1e-300, -1e-17, 0.5, -0.5, 1.0, -1.0, 700.0, 709.7, -700.0, -708.3,
                             -708.5, -720.0, -744.0, -745.2, -746.0, -1e4, -std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> gains(-700.0, 0.0);
  std::uniform_real_distribution<double> small(-1.0, 1.0);
  for (int i = 0; i < 20000; ++i)
    values.push_back(i % 2 ? gains(random) : small(random));
  std::vector<double> results(values.size());
  Kernels().exp(values.data(), results.data(), static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
  {
    SCOPED_TRACE(testing::Message() << std::hexfloat << values[i]);
    const double expected = std::exp(values[i]);
    if (expected < DBL_MIN)
      ASSERT_NEAR(results[i], expected, DBL_TRUE_MIN);
    else
      ASSERT_LE(UlpsBetween(results[i], expected), 1);
  }
  EXPECT_EQ(results[0], 1.0);
}

// Gains of the clippers at levels around every threshold and knee bound, each sample
// against ComputeGain of the scalar clipper: the exponential's unit in the last place and
// the product's rounding.
TEST_P(VectorKernelsTest, ClipperFollowsTheScalarGainWithinTwoUnitsInTheLastPlace)
{
  struct Curve
  {
    double thresholdPos, thresholdNeg, kneePos, kneeNeg;
  };
  for (const Curve& curve : {Curve{-9.0, -3.0, 12.0, 3.0}, Curve{-17.1, -6.6, 6.0, 6.0}, Curve{-17.1, -9.3, 0.0, 0.0}})
  {
    SoftKneeClipper clipper;
    clipper.SetRatio(1000.0);
    clipper.SetThresholdPos(curve.thresholdPos);
    clipper.SetThresholdNeg(curve.thresholdNeg);
    clipper.SetKneePos(curve.kneePos);
    clipper.SetKneeNeg(curve.kneeNeg);

    std::vector<double> samples{0.0, 1e-10, -1e-10, 1.0, -1.0, 0.1, 1e300, -1e300};
    for (double db = -40.0; db <= 60.0; db += 0.01)
    {
      samples.push_back(std::pow(10.0, db / 20.0));
      samples.push_back(-std::pow(10.0, db / 20.0));
    }
    // Odd counts leave a partial batch at the end.
    samples.push_back(0.25);
    std::vector<double> processed = samples;
    Kernels().softKneeClip(clipper.Curve(), processed.data(), static_cast<int>(processed.size()));
    for (size_t i = 0; i < samples.size(); ++i)
    {
      SCOPED_TRACE(testing::Message() << std::hexfloat << samples[i]);
      const double x = samples[i] - 1e-10;
      const double expected = x * clipper.ComputeGain(x);
      ASSERT_LE(UlpsBetween(processed[i], expected), 2) << processed[i] << " vs " << expected;
    }
  }
}

// The paths differ only in width: each gives the baseline's samples to the bit.
TEST_P(VectorKernelsTest, EveryPathGivesTheBaselineResultToTheBit)
{
  SoftKneeClipper clipper;
  clipper.SetRatio(1000.0);
  clipper.SetThresholdPos(-17.1);
  clipper.SetThresholdNeg(-6.6);
  clipper.SetKneePos(6.0);
  clipper.SetKneeNeg(6.0);
  std::vector<double> samples;
  for (int i = 0; i < 1001; ++i)
    samples.push_back(3.0 * std::sin(0.013 * i) + 0.01 * std::cos(0.7 * i));
  std::vector<double> baseline = samples;
  VectorKernelsFor(SimdPath::kSse2).softKneeClip(clipper.Curve(), baseline.data(), static_cast<int>(baseline.size()));
  std::vector<double> wide = samples;
  Kernels().softKneeClip(clipper.Curve(), wide.data(), static_cast<int>(wide.size()));
  EXPECT_EQ(wide, baseline);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, VectorKernelsTest,
                         testing::Values(SimdPath::kSse2, SimdPath::kAvx2, SimdPath::kAvx512),
                         [](const testing::TestParamInfo<SimdPath>& path) { return NameOf(path.param); });

TEST(SimdPathTest, ChoiceIsHeldToWhatTheProcessorRuns)
{
  const SimdPath before = ActiveSimdPath();
  EXPECT_EQ(before, WidestSimdPath());
  UseSimdPath(SimdPath::kSse2);
  EXPECT_EQ(ActiveSimdPath(), SimdPath::kSse2);
  UseSimdPath(SimdPath::kAvx512);
  EXPECT_EQ(ActiveSimdPath(), WidestSimdPath());
  UseSimdPath(before);
}

} // namespace
