// The fast chain (both channel models in vector lanes, vector clippers) against the plain
// scalar chain, over a table of every setting that shapes the chain.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/circuit_channel.h"
#include "dsp/vector_kernels.h"
#include "tests/dsp/reference_circuit.h"

namespace
{

using talvik::testing::ReferenceCircuit;

// Whether b lies within one single-precision step of a, once both are rounded to float.
bool WithinOneFloatStep(double a, double b)
{
  // Both values are rounded to float first, so differences below float precision vanish; nextafter
  // from fa toward fb lands on fb only for adjacent floats, so equal or one-step-apart results
  // pass whichever is larger.
  const float fa = static_cast<float>(a);
  const float fb = static_cast<float>(b);
  return fa == fb || std::nextafter(fa, fb) == fb;
}

// A sweep over the clippers' whole range, a quiet stretch and a stretch of silence,
// different in each channel.
std::vector<double> TestSignal(int length, int channel)
{
  std::vector<double> signal(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i)
  {
    const double t = static_cast<double>(i) / length;
    // t runs from 0 to just under 1: the envelope rises from 0 to 1 over the first half, holds at
    // 0.001 until three quarters, then is zero; at t = 0.25 it is 0.5, so the peak there is at
    // most 0.5 * 1.8 = 0.9.
    const double envelope = t < 0.5 ? 2.0 * t : (t < 0.75 ? 0.001 : 0.0);
    // The chirp's phase grows with t squared, so its frequency rises over the signal; the channel
    // shifts the factor from 7 to 8, so the two channels differ, and the second term is a fixed
    // per-sample sine.
    signal[static_cast<size_t>(i)] = envelope * (1.5 * std::sin(2.0 * std::numbers::pi * (7.0 + channel) * t * t * 40.0)
                                                 + 0.3 * std::sin(0.91 * i));
  }
  return signal;
}

// One row of the table: modType takes the kModType constants, ratio multiplies 48 kHz, channels
// picks ProcessPair for 2 or Process for 1.
struct Case
{
  int modType;
  double dist;
  bool emulation;
  bool lessShrill;
  int ratio;
  int channels;
  int blockSize;
};

// gtest finds PrintTo by argument-dependent lookup and prints the settings of a failing case with
// it.
void PrintTo(const Case& c, std::ostream* out)
{
  *out << "mod type " << c.modType << ", dist " << c.dist << ", emulation " << c.emulation << ", less shrill "
       << c.lessShrill << ", " << c.ratio << "x, " << c.channels << " channels, blocks of " << c.blockSize;
}

class CircuitReferenceTest : public testing::TestWithParam<Case>
{
};

TEST_P(CircuitReferenceTest, FastChainIsWithinOneFloatStepOfThePlainChain)
{
  const Case& c = GetParam();
  CircuitSettings settings;
  settings.modType = c.modType;
  settings.distAmount = c.dist;
  settings.analogEmulation = c.emulation;
  settings.lessShrill = c.lessShrill;
  settings.toneAmount = 0.65;
  settings.levelAmount = 0.8;
  settings.sampleRate = 48000 * c.ratio;
  constexpr int kLength = 2048;

  std::vector<std::vector<double>> fast;
  // Two channels always exist; with one channel only channels[0] is set up and run.
  CircuitChannel channels[2];
  for (int ch = 0; ch < c.channels; ++ch)
  {
    CircuitChannel& channel = channels[ch];
    channel.SetModType(settings.modType);
    channel.SetDist(settings.distAmount);
    channel.SetAnalogEmulation(settings.analogEmulation);
    channel.SetLessShrill(settings.lessShrill);
    channel.SetTone(settings.toneAmount);
    channel.SetLevel(settings.levelAmount);
    channel.SetSampleRate(settings.sampleRate);
    fast.push_back(TestSignal(kLength, ch));
  }
  // Both chains reseed with 99 before running, so they start from the same hiss sequence.
  HissGenerator::Reseed(99);
  for (int start = 0; start < kLength; start += c.blockSize)
  {
    // The last block may be short: with blocks of 7, 292 full blocks cover 2044 samples and the
    // last holds 4.
    const int count = std::min(c.blockSize, kLength - start);
    if (c.channels == 2)
      CircuitChannel::ProcessPair(channels[0], channels[1], fast[0].data() + start, fast[1].data() + start, count);
    else
      channels[0].Process(fast[0].data() + start, count);
  }

  // The plain chain draws the hiss as the channel models did one after another.
  std::vector<ReferenceCircuit> references(static_cast<size_t>(c.channels), ReferenceCircuit(settings));
  std::vector<std::vector<double>> expected;
  for (int ch = 0; ch < c.channels; ++ch)
    expected.push_back(TestSignal(kLength, ch));
  HissGenerator::Reseed(99);
  for (int start = 0; start < kLength; start += c.blockSize)
  {
    const int count = std::min(c.blockSize, kLength - start);
    for (int ch = 0; ch < c.channels; ++ch)
    {
      // Each Reserve takes the next count draws, so reserving per channel per block gives each
      // channel the same stretch of the sequence it had in the fast chain.
      HissDraws hiss = HissGenerator::Reserve(count);
      references[static_cast<size_t>(ch)].Process(expected[static_cast<size_t>(ch)].data() + start, count, hiss);
    }
  }

  for (int ch = 0; ch < c.channels; ++ch)
    for (int i = 0; i < kLength; ++i)
    {
      const double want = expected[static_cast<size_t>(ch)][static_cast<size_t>(i)];
      const double got = fast[static_cast<size_t>(ch)][static_cast<size_t>(i)];
      // ASSERT stops at the first sample out of tolerance, so only the first divergence is
      // reported.
      ASSERT_TRUE(WithinOneFloatStep(want, got)) << "channel " << ch << " sample " << i << ": " << got << " vs " << want;
    }
}

std::vector<Case> EveryCase()
{
  // The nested loops build every combination: 3 * 3 * 2 * 2 * 5 * 2 * 3 = 1080 cases.
  std::vector<Case> cases;
  for (int modType : {kModTypeStandard, kModTypeUltra, kModTypeVavezaZor})
    for (double dist : {0.0, 0.5, 1.0})
      for (bool emulation : {true, false})
        for (bool lessShrill : {false, true})
          for (int ratio : {1, 2, 4, 8, 16})
            for (int channels : {1, 2})
              for (int blockSize : {1, 7, 512})
                cases.push_back({modType, dist, emulation, lessShrill, ratio, channels, blockSize});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySetting, CircuitReferenceTest, testing::ValuesIn(EveryCase()));

// The same on the baseline vector path, whatever the processor offers.
TEST(CircuitReferenceBaselineTest, BaselinePathGivesTheWidestPathsSamples)
{
  // Each call builds new channels, so both runs start from the same state; it processes 3000
  // samples in ten blocks of 300 and returns left followed by right.
  const auto run = [] {
    CircuitChannel left;
    CircuitChannel right;
    for (CircuitChannel* channel : {&left, &right})
    {
      channel->SetSampleRate(384000);
      channel->SetDist(0.9);
      channel->SetModType(kModTypeUltra);
    }
    std::vector<double> a = TestSignal(3000, 0);
    std::vector<double> b = TestSignal(3000, 1);
    HissGenerator::Reseed(5);
    for (int start = 0; start < 3000; start += 300)
      CircuitChannel::ProcessPair(left, right, a.data() + start, b.data() + start, 300);
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The active path is saved and restored afterwards, so tests run later keep the processor's
  // default path.
  const SimdPath widest = ActiveSimdPath();
  const std::vector<double> wide = run();
  UseSimdPath(SimdPath::kSse2);
  const std::vector<double> baseline = run();
  UseSimdPath(widest);
  // EXPECT_EQ compares the vectors element by element with exact equality.
  EXPECT_EQ(wide, baseline);
}

} // namespace
