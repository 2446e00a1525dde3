#include "dsp/vector_kernels.h"

#include <bit>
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

// The scalar clipper (ComputeGain times the sample) and the vector kernel give the same
// bits: every voiced curve and others with hard, narrow and wide knees, thresholds far up
// and down and a ratio of 1, over levels around each knee bound and threshold closer than
// the level estimate's error, both signs, zeros, the input offset, subnormal numbers and
// numbers near the largest double.
TEST_P(VectorKernelsTest, ClipperGivesTheScalarClippersSamplesToTheBit)
{
  struct Curve
  {
    double ratio, thresholdPos, thresholdNeg, kneePos, kneeNeg;
  };
  // The analog emulation's first stage, the second with the emulation's knee and without
  // at each mod type's negative threshold, then others.
  std::vector<Curve> curves{{1000.0, -9.0, -3.0, 12.0, 3.0}};
  for (const double thresholdNeg : {-17.1, -6.6, -9.3})
    for (const double knee : {6.0, 0.0})
      curves.push_back({1000.0, -17.1, thresholdNeg, knee, knee});
  curves.push_back({4.0, 12.0, -40.0, 0.5, 30.0});
  curves.push_back({2.0, -200.0, 250.0, 60.0, 0.001});
  curves.push_back({1.0, -20.0, -20.0, 10.0, 10.0});
  std::vector<double> magnitudes{0.0,     1e-10, std::nextafter(1e-10, 0.0), std::nextafter(1e-10, 1.0),
                                 2e-10,   DBL_TRUE_MIN, 3.0 * DBL_TRUE_MIN, DBL_MIN / 3.0, DBL_MIN,
                                 1e-300, 0.5,   1.0,   4.414365, 1e300, DBL_MAX / 2.0, DBL_MAX};
  for (int e = -1074; e <= 1023; e += 11)
    magnitudes.push_back(std::ldexp(1.0, e) * 1.37);
  for (double db = -100.0; db <= 100.0; db += 0.0137)
    magnitudes.push_back(std::pow(10.0, db / 20.0));
  for (const Curve& curve : curves)
  {
    SCOPED_TRACE(testing::Message() << "thresholds " << curve.thresholdPos << ", " << curve.thresholdNeg
                                    << " dB, knees " << curve.kneePos << ", " << curve.kneeNeg << " dB, ratio "
                                    << curve.ratio);
    SoftKneeClipper clipper;
    clipper.SetRatio(curve.ratio);
    clipper.SetThresholdPos(curve.thresholdPos);
    clipper.SetThresholdNeg(curve.thresholdNeg);
    clipper.SetKneePos(curve.kneePos);
    clipper.SetKneeNeg(curve.kneeNeg);

    std::vector<double> levels = magnitudes;
    for (const double boundDb : {curve.thresholdPos, curve.thresholdPos - curve.kneePos / 2.0,
                                 curve.thresholdPos + curve.kneePos / 2.0, curve.thresholdNeg,
                                 curve.thresholdNeg - curve.kneeNeg / 2.0, curve.thresholdNeg + curve.kneeNeg / 2.0})
      for (int step = -200; step <= 200; ++step)
        levels.push_back(std::pow(10.0, (boundDb + step * 1e-4) / 20.0));
    std::vector<double> samples;
    for (const double magnitude : levels)
    {
      samples.push_back(magnitude);
      samples.push_back(-magnitude);
    }
    // Odd counts leave a partial batch at the end.
    samples.push_back(0.25);
    // The clipper's own input offset, and none, so that the tiny numbers reach the gain.
    SoftKneeCurve withoutOffset = clipper.Curve();
    withoutOffset.inputOffset = 0.0;
    for (const SoftKneeCurve& kernelCurve : {clipper.Curve(), withoutOffset})
    {
      std::vector<double> processed = samples;
      Kernels().softKneeClip(kernelCurve, processed.data(), static_cast<int>(processed.size()));
      for (size_t i = 0; i < samples.size(); ++i)
      {
        const double x = samples[i] - kernelCurve.inputOffset;
        const double expected = x * clipper.ComputeGain(x);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(processed[i]), std::bit_cast<std::uint64_t>(expected))
            << std::hexfloat << "x " << x << ": " << processed[i] << " against " << expected;
      }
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
