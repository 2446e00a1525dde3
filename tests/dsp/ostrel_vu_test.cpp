/*
 * Tests the OstrelVU meter at 44100 Hz on sines and silence: its steady reading, its rise from a
 * reset and fall after the signal stops, its -120 dB and minus-infinity starting readings, which
 * channels it reads, and that Process leaves the samples alone while reading as Detect does.
 */
#include "dsp/ostrel_vu.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/signal_test_support.h"

namespace
{

constexpr int kRate = 44100;

class OstrelVUTest : public testing::Test
{
protected:
  // Each test starts from a meter set to 44100 Hz, reset and mono.
  OstrelVUTest()
  {
    meter.SetSampleRate(kRate);
    meter.Reset();
    meter.SetChannelCount(1);
  }

  // Feeds a mono signal in blocks and returns the last reading.
  double Feed(std::vector<double> samples, int blockSize = 441)
  {
    double level = 0.0;
    // The default of 441 samples is 10 ms at 44100 Hz; the last block is cut to what remains.
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(blockSize))
    {
      double* channels[] = {samples.data() + start};
      const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(blockSize), samples.size() - start));
      meter.Process(channels, count);
      // The level is read after every block, but only the last reading is returned.
      level = meter.GetLevel();
    }
    return level;
  }

  // Feeds a mono signal one sample per block; the reading after each sample.
  std::vector<double> FeedSampleBySample(const std::vector<double>& samples)
  {
    std::vector<double> readings;
    for (double s : samples)
    {
      // s is the loop's own copy, so Detect is handed a pointer to that copy.
      double* channels[] = {&s};
      readings.push_back(meter.Detect(channels, 1));
    }
    return readings;
  }

  static double MillisecondsUntil(const std::vector<double>& readings, double levelDb)
  {
    for (size_t i = 0; i < readings.size(); ++i)
    {
      if (readings[i] >= levelDb)
      {
        // i + 1 counts the crossing sample itself, so a crossing at the first sample reports 1000
        // / 44100, about 0.023 ms.
        return 1000.0 * static_cast<double>(i + 1) / kRate;
      }
    }
    // Infinity when the level is never reached, which makes the caller's EXPECT_NEAR fail.
    return std::numeric_limits<double>::infinity();
  }

  OstrelVU meter;
};

std::vector<double> SteadySine(double peak, double seconds)
{
  return signal_test::Sine(1000.0, peak, kRate, static_cast<int>(seconds * kRate));
}

TEST_F(OstrelVUTest, ReadsMinus120BeforeTheFirstBlock)
{
  // A meter that was never configured, not the fixture's, so the -120 comes from construction
  // alone.
  const OstrelVU untouched;
  EXPECT_EQ(untouched.GetLevel(), -120.0);
}

TEST_F(OstrelVUTest, SteadySineSettlesNearItsPeakPlus18Decibels)
{
  struct Case
  {
    double peak;
    double expectedDb;
  };
  // The second peak is -18 dB, so its reading lands near 0 dB: -18 + 17.98 = -0.02.
  for (const Case& c : {Case{1.0, 17.98}, Case{std::pow(10.0, -18.0 / 20.0), -0.02}})
  {
    SCOPED_TRACE(c.peak);
    meter.Reset();
    EXPECT_NEAR(Feed(SteadySine(c.peak, 2.0)), c.expectedDb, 0.005);
  }
}

TEST_F(OstrelVUTest, HalvingTheAmplitudeLowersTheReadingBy6Decibels)
{
  const double full = Feed(SteadySine(0.8, 2.0));
  meter.Reset();
  const double half = Feed(SteadySine(0.4, 2.0));
  // Halving the amplitude should lower the reading by 20 log10 2, about 6.02 dB.
  EXPECT_NEAR(full - half, 6.02, 0.005);
}

TEST_F(OstrelVUTest, RisesFromAResetAsTwoSmoothersInSeries)
{
  // One second fed sample by sample; the last reading serves as the final value.
  const std::vector<double> readings = FeedSampleBySample(SteadySine(1.0, 1.0));
  const double finalDb = readings.back();
  // 99 % of the final value and within 1 dB of the final reading.
  EXPECT_NEAR(MillisecondsUntil(readings, finalDb + 20.0 * std::log10(0.99)), 288.0, 1.0);
  EXPECT_NEAR(MillisecondsUntil(readings, finalDb - 1.0), 164.0, 1.0);
}

TEST_F(OstrelVUTest, FallsAfterTheSignalStops)
{
  const double steadyDb = Feed(SteadySine(1.0, 2.0));
  // One second of zeros, with a reading taken after every sample.
  const std::vector<double> readings = FeedSampleBySample(std::vector<double>(kRate, 0.0));
  struct Case
  {
    int milliseconds;
    double dropDb;
    double tolerance;
  };
  for (const Case& c : {Case{100, 9.6, 0.05}, Case{300, 42.0, 0.5}, Case{1000, 172.0, 0.5}})
  {
    SCOPED_TRACE(c.milliseconds);
    // For 100 ms this is 100 * 44100 / 1000 - 1 = 4409, the reading after the 4410th silent
    // sample.
    const size_t index = static_cast<size_t>(c.milliseconds * kRate / 1000 - 1);
    EXPECT_NEAR(steadyDb - readings[index], c.dropDb, c.tolerance);
  }
}

TEST_F(OstrelVUTest, ExactSilenceSinceTheResetReadsMinusInfinity)
{
  // All-zero input since the reset reads minus infinity, not the -120 of an untouched meter.
  EXPECT_EQ(Feed(std::vector<double>(kRate, 0.0)), -std::numeric_limits<double>::infinity());
  Feed(SteadySine(1.0, 0.5));
  // Reset discards what the sine left behind, so 441 zeros afterwards read minus infinity again.
  meter.Reset();
  EXPECT_EQ(Feed(std::vector<double>(441, 0.0)), -std::numeric_limits<double>::infinity());
}

TEST_F(OstrelVUTest, StereoReadsTheLargerMagnitudeAndMonoReadsChannelZeroOnly)
{
  // Left -0.9 has the larger magnitude, so the stereo reading must equal mono +0.9, which also
  // shows the sign does not matter.
  std::vector<double> left(441, -0.9);
  std::vector<double> right(441, 0.5);
  std::vector<double> reference(441, 0.9);
  double* stereo[] = {left.data(), right.data()};
  double* mono[] = {reference.data()};

  meter.SetChannelCount(2);
  const double stereoDb = meter.Detect(stereo, 441);
  meter.Reset();
  meter.SetChannelCount(1);
  const double monoDb = meter.Detect(mono, 441);
  EXPECT_EQ(stereoDb, monoDb);

  std::vector<double> loudRight(441, 1.0);
  double* monoWithLoudRight[] = {left.data(), loudRight.data()};
  meter.Reset();
  // With one channel set, the louder second pointer is ignored and the reading stays that of left
  // alone.
  EXPECT_EQ(meter.Detect(monoWithLoudRight, 441), monoDb);
}

TEST_F(OstrelVUTest, ResetKeepsTheLevel)
{
  const double level = Feed(SteadySine(0.5, 0.5));
  meter.Reset();
  // Reset leaves GetLevel returning the last reading taken.
  EXPECT_EQ(meter.GetLevel(), level);
}

TEST_F(OstrelVUTest, ProcessLeavesTheSamplesAndKeepsWhatDetectMeasures)
{
  // A second meter set up the same way measures the buffers after Process; an equal reading means
  // Process measured exactly what Detect does.
  OstrelVU twin;
  twin.SetSampleRate(kRate);
  twin.Reset();
  twin.SetChannelCount(2);
  meter.SetChannelCount(2);

  const std::vector<double> left = signal_test::Sine(1000.0, 0.7, kRate, 512);
  // The negative peak inverts the sine's phase.
  const std::vector<double> right = signal_test::Sine(300.0, -0.4, kRate, 512);
  std::vector<double> leftCopy = left;
  std::vector<double> rightCopy = right;
  double* channels[] = {leftCopy.data(), rightCopy.data()};
  meter.Process(channels, 512);
  EXPECT_EQ(leftCopy, left);
  EXPECT_EQ(rightCopy, right);
  EXPECT_EQ(meter.GetLevel(), twin.Detect(channels, 512));
}

} // namespace
