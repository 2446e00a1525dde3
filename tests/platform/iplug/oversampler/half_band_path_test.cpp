// The wide (AVX2) half-band stages give what the baseline stages give, to the bit, through
// everything the plug-in does with the oversampler: every factor, mono and stereo, small
// and large blocks, resets, and the recovery from numbers that are not finite.
#include "platform/iplug/oversampler/block_oversampler.h"
#include "platform/iplug/oversampler/half_band_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using iplug::BlockOversampler;
using iplug::HalfBandPath;

// Chooses a path for one scope, the widest again after.
class PathScope
{
public:
  explicit PathScope(HalfBandPath path) { iplug::UseHalfBandPath(path); }
  ~PathScope() { iplug::UseHalfBandPath(iplug::WidestHalfBandPath()); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;
};

// What a run gave: every output sample's bits (one pattern for any NaN, whose payload the
// compiler may take from either operand) and the channels reported as not finite after each block.
struct RunRecord
{
  std::vector<std::uint64_t> outputBits;
  std::vector<std::uint32_t> faults;
};

std::uint64_t BitsOf(double value)
{
  return std::isnan(value) ? std::numeric_limits<std::uint64_t>::max() : std::bit_cast<std::uint64_t>(value);
}

struct Case
{
  int factorIndex;
  int channels;
  std::vector<int> blockSizes;
};

std::string NameOf(const Case& c)
{
  std::string name = "Index" + std::to_string(c.factorIndex) + (c.channels == 1 ? "Mono" : "Stereo") + "Blocks";
  for (const int size : c.blockSizes)
    name += "_" + std::to_string(size);
  return name;
}

// A pass-through with a curve per channel, so each channel's output differs from its input.
void Curve(double** in, double** out, int n, int channels)
{
  for (int channel = 0; channel < channels; ++channel)
    for (int index = 0; index < n; ++index)
      out[channel][index] = std::tanh((2.0 + channel) * in[channel][index]);
}

class Runner
{
public:
  Runner(const Case& c, HalfBandPath path)
    : scope(path), oversampler(iplug::kNone, c.channels, c.channels), channels(c.channels), sizes(c.blockSizes)
  {
    oversampler.SetOversamplingFactor(c.factorIndex);
    oversampler.ResetOversampler(512);
  }

  // frames of noise in blocks of the case's sizes; poison puts an infinity and a NaN into
  // the given channel of the first block. Non-finite states are found and cleared after
  // each block, as the plug-in does.
  void Play(int frames, unsigned seed, int poisonedChannel = -1)
  {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (int done = 0; done < frames; nextSize = (nextSize + 1) % sizes.size())
    {
      const int count = std::min(sizes[nextSize], frames - done);
      std::vector<std::vector<double>> in(2, std::vector<double>(static_cast<std::size_t>(count)));
      for (auto& channel : in)
        for (double& sample : channel)
          sample = noise(generator);
      if (done == 0 && poisonedChannel >= 0)
      {
        in[static_cast<std::size_t>(poisonedChannel)][0] = std::numeric_limits<double>::infinity();
        in[static_cast<std::size_t>(poisonedChannel)].back() = std::numeric_limits<double>::quiet_NaN();
      }
      std::vector<std::vector<double>> out(2, std::vector<double>(static_cast<std::size_t>(count)));
      double* inputs[] = {in[0].data(), in[1].data()};
      double* outputs[] = {out[0].data(), out[1].data()};
      oversampler.ProcessOversampled(inputs, outputs, count, channels, channels,
                                     [this](double** i, double** o, int n) { Curve(i, o, n, channels); });
      for (int channel = 0; channel < channels; ++channel)
        for (const double sample : out[static_cast<std::size_t>(channel)])
          record.outputBits.push_back(BitsOf(sample));
      const std::uint32_t faults = oversampler.ChannelsWithNonFiniteState();
      record.faults.push_back(faults);
      for (int channel = 0; channel < channels; ++channel)
        if ((faults >> channel) & 1u)
          oversampler.ClearState(channel);
      done += count;
    }
  }

  void Reset() { oversampler.ResetOversampler(512); }
  void Clear(int channel) { oversampler.ClearState(channel); }
  const RunRecord& Record() const { return record; }

private:
  PathScope scope;
  BlockOversampler oversampler;
  int channels;
  std::vector<int> sizes;
  std::size_t nextSize = 0;
  RunRecord record;
};

// Music, a reset, music, a channel cleared, then each channel poisoned in turn.
RunRecord PlayScenario(const Case& c, HalfBandPath path)
{
  Runner runner(c, path);
  runner.Play(1500, 1);
  runner.Reset();
  runner.Play(600, 2);
  runner.Clear(c.channels - 1);
  runner.Play(300, 3);
  for (int channel = 0; channel < c.channels; ++channel)
  {
    runner.Play(300, 4 + static_cast<unsigned>(channel), channel);
    runner.Play(300, 6);
  }
  return runner.Record();
}

void PrintTo(const Case& c, std::ostream* out)
{
  *out << NameOf(c);
}

class WideHalfBands : public ::testing::TestWithParam<Case>
{
};

TEST_P(WideHalfBands, GiveTheBaselineOutputToTheBit)
{
  if (iplug::WidestHalfBandPath() != HalfBandPath::kAvx2)
    GTEST_SKIP() << "this processor has no AVX2: only the baseline stages run here";
  const RunRecord baseline = PlayScenario(GetParam(), HalfBandPath::kSse2);
  const RunRecord wide = PlayScenario(GetParam(), HalfBandPath::kAvx2);
  ASSERT_EQ(wide.outputBits.size(), baseline.outputBits.size());
  std::size_t firstDifference = 0;
  while (firstDifference < wide.outputBits.size()
         && wide.outputBits[firstDifference] == baseline.outputBits[firstDifference])
    ++firstDifference;
  EXPECT_EQ(firstDifference, wide.outputBits.size()) << "first different sample";
  EXPECT_EQ(wide.faults, baseline.faults);
  bool poisonSeen = false;
  for (const std::uint32_t faults : baseline.faults)
    poisonSeen = poisonSeen || faults != 0;
  EXPECT_EQ(poisonSeen, GetParam().factorIndex != 0) << "the poisoned blocks reach the stages' states";
}

std::vector<Case> AllCases()
{
  std::vector<Case> cases;
  for (int factorIndex = 0; factorIndex <= 4; ++factorIndex)
    for (const int channels : {1, 2})
      for (const std::vector<int>& sizes :
           {std::vector<int>{1}, std::vector<int>{7}, std::vector<int>{512}, std::vector<int>{7, 1, 512, 100, 3, 16}})
        cases.push_back({factorIndex, channels, sizes});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFactorChannelsAndBlocks, WideHalfBands, ::testing::ValuesIn(AllCases()),
                         [](const auto& nameInfo) { return NameOf(nameInfo.param); });

TEST(HalfBandPath, IsHeldToWhatTheProcessorRuns)
{
  const HalfBandPath widest = iplug::WidestHalfBandPath();
  {
    PathScope baseline(HalfBandPath::kSse2);
    EXPECT_EQ(iplug::ActiveHalfBandPath(), HalfBandPath::kSse2);
    iplug::UseHalfBandPath(HalfBandPath::kAvx2);
    EXPECT_EQ(iplug::ActiveHalfBandPath(), widest);
  }
  EXPECT_EQ(iplug::ActiveHalfBandPath(), widest);
}

} // namespace
