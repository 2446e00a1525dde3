// The wide (AVX2) half-band stages give what the baseline stages give, to the bit, through
// everything the plug-in does with the oversampler: every factor, mono and stereo, small
// and large blocks, resets, and the recovery from numbers that are not finite.
#include "platform/iplug/oversampler/block_oversampler.h"
#include "platform/iplug/oversampler/half_band_coefficients.h"
#include "platform/iplug/oversampler/half_band_decimator.h"
#include "platform/iplug/oversampler/half_band_interpolator.h"
#include "platform/iplug/oversampler/half_band_path.h"
#include "platform/iplug/oversampler/stereo_sample.h"

#include <gtest/gtest.h>

#include <array>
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
  // Sets the process-wide half-band path for as long as this object lives.
  explicit PathScope(HalfBandPath path) { iplug::UseHalfBandPath(path); }
  // Restores the widest path, not whatever path was active before the scope, so every test starts
  // and ends on the widest path the processor runs.
  ~PathScope() { iplug::UseHalfBandPath(iplug::WidestHalfBandPath()); }
  // Copying is deleted so that exactly one destructor restores the path for each scope.
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;
};

// What a run gave: every output sample's bits (one pattern for any NaN, whose payload the
// compiler may take from either operand) and the channels reported as not finite after each block.
struct RunRecord
{
  // Samples are appended block by block, and within a block channel 0 comes before channel 1, so
  // two records line up only if both runs used the same block sequence.
  std::vector<std::uint64_t> outputBits;
  // One mask per block, with bit n set when channel n reported a non-finite state after that
  // block.
  std::vector<std::uint32_t> faults;
};

// Every NaN maps to the all-ones pattern, so NaNs with different payloads compare equal. Other
// values keep their own bits, so +0.0 and -0.0 still count as different.
std::uint64_t BitsOf(double value)
{
  return std::isnan(value) ? std::numeric_limits<std::uint64_t>::max() : std::bit_cast<std::uint64_t>(value);
}

struct Case
{
  // This is passed straight to SetOversamplingFactor. The test expects that index 0 leaves the
  // stages' states untouched even by poisoned input.
  int factorIndex;
  int channels;
  // The sizes are cycled in order, and the last block of each Play call is cut to the frames still
  // owed.
  std::vector<int> blockSizes;
};

// Builds names such as {2, 2, {7, 1}} giving "Index2StereoBlocks_7_1", using only letters, digits
// and underscores as gtest parameter names require.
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
  // Channel 0 gets a gain of 2 and channel 1 a gain of 3 before tanh, so a swap of lanes inside
  // the stages would change the output.
  for (int channel = 0; channel < channels; ++channel)
    for (int index = 0; index < n; ++index)
      out[channel][index] = std::tanh((2.0 + channel) * in[channel][index]);
}

// Drives one BlockOversampler the way the plug-in does and keeps a record of its output and fault
// masks across several Play calls.
class Runner
{
public:
  // The oversampler starts at kNone and only then receives the case's factor. The reset uses 512,
  // the largest block size any case plays.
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
    // nextSize outlives the call, so the next Play resumes the size cycle where this one stopped.
    // For example, with {7, 1, 512} and 1500 frames the blocks are 7, 1, 512, 7, 1, 512, 7, 1,
    // 452, and the next call starts at 7.
    for (int done = 0; done < frames; nextSize = (nextSize + 1) % sizes.size())
    {
      // The block is cut to the frames still owed, so a call never plays past frames.
      const int count = std::min(sizes[nextSize], frames - done);
      // Both channels are filled even for mono, so the generator advances by the same amount for
      // each block no matter how many channels the case has.
      std::vector<std::vector<double>> in(2, std::vector<double>(static_cast<std::size_t>(count)));
      for (auto& channel : in)
        for (double& sample : channel)
          sample = noise(generator);
      // Only the first block of the call is poisoned. With a block of 1 frame the NaN overwrites
      // the infinity in the same sample.
      if (done == 0 && poisonedChannel >= 0)
      {
        in[static_cast<std::size_t>(poisonedChannel)][0] = std::numeric_limits<double>::infinity();
        in[static_cast<std::size_t>(poisonedChannel)].back() = std::numeric_limits<double>::quiet_NaN();
      }
      std::vector<std::vector<double>> out(2, std::vector<double>(static_cast<std::size_t>(count)));
      double* inputs[] = {in[0].data(), in[1].data()};
      double* outputs[] = {out[0].data(), out[1].data()};
      // The lambda captures this so the curve uses the runner's channel count rather than the
      // n-channel signature alone.
      oversampler.ProcessOversampled(inputs, outputs, count, channels, channels,
                                     [this](double** i, double** o, int n) { Curve(i, o, n, channels); });
      for (int channel = 0; channel < channels; ++channel)
        for (const double sample : out[static_cast<std::size_t>(channel)])
          record.outputBits.push_back(BitsOf(sample));
      // The mask is read after every block and recorded before any clearing. Flagged channels are
      // then cleared so the next block starts from a cleared state, and the two paths must agree
      // on both the mask and what follows it.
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
  // Members are built in declaration order, so scope must come before oversampler: the path is
  // then chosen before the oversampler exists and restored only after it is destroyed.
  PathScope scope;
  BlockOversampler oversampler;
  int channels;
  std::vector<int> sizes;
  // Not reset by Reset or Clear, so the block cycle continues through a whole scenario.
  std::size_t nextSize = 0;
  RunRecord record;
};

// Music, a reset, music, a channel cleared, then each channel poisoned in turn.
RunRecord PlayScenario(const Case& c, HalfBandPath path)
{
  // Each call builds its own Runner and scope, so the two runs share neither the path setting nor
  // any filter state.
  Runner runner(c, path);
  runner.Play(1500, 1);
  runner.Reset();
  runner.Play(600, 2);
  // In mono this clears channel 0, the only channel.
  runner.Clear(c.channels - 1);
  runner.Play(300, 3);
  for (int channel = 0; channel < c.channels; ++channel)
  {
    // Each channel is poisoned with its own seed, 4 or 5. The clean play with seed 6 that follows
    // shows how each path recovers after the clear.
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
  // Comparing needs both paths, and the AVX2 path exists only when it is the widest.
  if (iplug::WidestHalfBandPath() != HalfBandPath::kAvx2)
    GTEST_SKIP() << "this processor has no AVX2: only the baseline stages run here";
  // The baseline runs first. The wide run then starts from a fresh Runner built for the same case.
  const RunRecord baseline = PlayScenario(GetParam(), HalfBandPath::kSse2);
  const RunRecord wide = PlayScenario(GetParam(), HalfBandPath::kAvx2);
  // Equal sizes mean both runs played the same blocks, which the scan below relies on.
  ASSERT_EQ(wide.outputBits.size(), baseline.outputBits.size());
  // The scan stops at the first index whose bits differ, so the failure message names one sample
  // instead of dumping both vectors.
  std::size_t firstDifference = 0;
  while (firstDifference < wide.outputBits.size()
         && wide.outputBits[firstDifference] == baseline.outputBits[firstDifference])
    ++firstDifference;
  EXPECT_EQ(firstDifference, wide.outputBits.size()) << "first different sample";
  EXPECT_EQ(wide.faults, baseline.faults);
  // This is set when any block reported a non-finite channel on the baseline path.
  bool poisonSeen = false;
  for (const std::uint32_t faults : baseline.faults)
    poisonSeen = poisonSeen || faults != 0;
  // At factor index 0 no block may report a fault. At every other index at least one must, or the
  // poisoned blocks never reached the stages and the recovery went unchecked.
  EXPECT_EQ(poisonSeen, GetParam().factorIndex != 0) << "the poisoned blocks reach the stages' states";
}

std::vector<Case> AllCases()
{
  // Five factor indices, two channel counts and four size lists give 40 cases.
  std::vector<Case> cases;
  for (int factorIndex = 0; factorIndex <= 4; ++factorIndex)
    for (const int channels : {1, 2})
      for (const std::vector<int>& sizes :
           {std::vector<int>{1}, std::vector<int>{7}, std::vector<int>{512}, std::vector<int>{7, 1, 512, 100, 3, 16}})
        cases.push_back({factorIndex, channels, sizes});
  return cases;
}

// The name generator reuses NameOf, so test names match what PrintTo shows.
INSTANTIATE_TEST_SUITE_P(EveryFactorChannelsAndBlocks, WideHalfBands, ::testing::ValuesIn(AllCases()),
                         [](const auto& nameInfo) { return NameOf(nameInfo.param); });

// The oversampler hands the wide stages only runs of kShortestWideRun ticks or more; here
// every stage takes runs of 1 to 9 ticks straight, so the state carried from run to run
// and the unequal branches are checked on short runs too. Planar and interleaved frames,
// mono and stereo.
template <std::size_t SectionCount>
void ExpectWideStagesEqualTwoLaneOnes(const std::array<double, SectionCount>& coefficients)
{
  // A fixed seed makes every run draw the same noise, so a failure can be reproduced.
  std::mt19937 generator(11);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  // These loops cover all four combinations of stereo or mono with interleaved or planar input,
  // each starting with fresh stages.
  for (const bool stereo : {true, false})
    for (const bool interleavedInput : {true, false})
    {
      SCOPED_TRACE(testing::Message() << SectionCount << " sections, " << (stereo ? "stereo" : "mono") << ", "
                                      << (interleavedInput ? "interleaved" : "planar") << " input");
      // The two-lane and wide objects are kept apart and never reset between runs, so the state
      // each run leaves is carried into the next. Only WideState is taken from the wide objects,
      // and their own Process is never called.
      iplug::HalfBandInterpolator<SectionCount> twoLaneUp(coefficients), wideUp(coefficients);
      iplug::HalfBandDecimator<SectionCount> twoLaneDown(coefficients), wideDown(coefficients);
      // Runs of 1 to 9 frames, 45 in all, are passed straight to the stages, well below what the
      // oversampler hands them.
      for (int run = 1; run <= 9; ++run)
      {
        // Interpolators: run frames in, 2 * run out, interleaved.
        std::vector<double> left(static_cast<std::size_t>(2 * run)), right(left.size());
        // The buffers hold 2 × run frames, so the same input serves the decimators, which take
        // twice run. The interpolators read only the first run frames.
        for (std::size_t index = 0; index < left.size(); ++index)
        {
          left[index] = noise(generator);
          right[index] = noise(generator);
        }
        std::vector<iplug::StereoSample> frames(left.size());
        for (std::size_t index = 0; index < frames.size(); ++index)
          frames[index] = iplug::MakeStereoSample(left[index], stereo ? right[index] : left[index]);
        const iplug::PlanarChannels planar{left.data(), stereo ? right.data() : left.data(), stereo};
        const iplug::InterleavedFrames interleaved{frames.data()};

        std::vector<iplug::StereoSample> twoLaneOut(static_cast<std::size_t>(2 * run)), wideOut(twoLaneOut.size());
        if (interleavedInput)
        {
          twoLaneUp.Process(interleaved, run, iplug::InterleavedFrames{twoLaneOut.data()});
          iplug::wide_half_bands::Interpolate(static_cast<int>(SectionCount), wideUp.WideState(),
                                              interleaved.AsWideFrames(), run,
                                              iplug::InterleavedFrames{wideOut.data()}.AsWideFrames());
        }
        else
        {
          twoLaneUp.Process(planar, run, iplug::InterleavedFrames{twoLaneOut.data()});
          iplug::wide_half_bands::Interpolate(static_cast<int>(SectionCount), wideUp.WideState(),
                                              planar.AsWideFrames(), run,
                                              iplug::InterleavedFrames{wideOut.data()}.AsWideFrames());
        }
        // Every lane of every one of the 2 × run output frames must match bit for bit.
        for (std::size_t index = 0; index < twoLaneOut.size(); ++index)
          for (int lane = 0; lane < 2; ++lane)
            ASSERT_EQ(BitsOf(iplug::LaneOf(wideOut[index], lane)), BitsOf(iplug::LaneOf(twoLaneOut[index], lane)))
              << "interpolator, run " << run << ", frame " << index << ", lane " << lane;

        // Decimators: 2 * run frames in, run out, into planar channels.
        std::vector<double> twoLaneLeft(static_cast<std::size_t>(run), 7.0), twoLaneRight(twoLaneLeft);
        // All four targets start at 7.0, so any slot a stage leaves unwritten must be left
        // unwritten by both paths.
        std::vector<double> wideLeft(twoLaneLeft), wideRight(twoLaneLeft);
        const iplug::PlanarChannels twoLaneTarget{twoLaneLeft.data(), twoLaneRight.data(), stereo};
        const iplug::PlanarChannels wideTarget{wideLeft.data(), wideRight.data(), stereo};
        if (interleavedInput)
        {
          twoLaneDown.Process(interleaved, run, twoLaneTarget);
          iplug::wide_half_bands::Decimate(static_cast<int>(SectionCount), wideDown.WideState(),
                                           interleaved.AsWideFrames(), run, wideTarget.AsWideFrames());
        }
        else
        {
          twoLaneDown.Process(planar, run, twoLaneTarget);
          iplug::wide_half_bands::Decimate(static_cast<int>(SectionCount), wideDown.WideState(),
                                           planar.AsWideFrames(), run, wideTarget.AsWideFrames());
        }
        for (std::size_t index = 0; index < twoLaneLeft.size(); ++index)
        {
          ASSERT_EQ(BitsOf(wideLeft[index]), BitsOf(twoLaneLeft[index])) << "decimator, run " << run;
          ASSERT_EQ(BitsOf(wideRight[index]), BitsOf(twoLaneRight[index])) << "decimator, run " << run;
        }
      }
    }
}

// SectionCount is deduced from each coefficient array's size, so each stage set runs its own
// template instance.
TEST(WideHalfBandStages, EqualTheTwoLaneStagesOnRunsOfEveryLength)
{
  if (iplug::WidestHalfBandPath() != HalfBandPath::kAvx2)
    GTEST_SKIP() << "this processor has no AVX2: only the baseline stages run here";
  namespace coefficients = iplug::half_band_coefficients;
  // Each call uses fresh stage objects and reseeds the generator with 11.
  ExpectWideStagesEqualTwoLaneOnes(coefficients::kStage1);
  ExpectWideStagesEqualTwoLaneOnes(coefficients::kStage2);
  ExpectWideStagesEqualTwoLaneOnes(coefficients::kStage3);
  ExpectWideStagesEqualTwoLaneOnes(coefficients::kStage4);
}

TEST(HalfBandPath, IsHeldToWhatTheProcessorRuns)
{
  const HalfBandPath widest = iplug::WidestHalfBandPath();
  {
    PathScope baseline(HalfBandPath::kSse2);
    EXPECT_EQ(iplug::ActiveHalfBandPath(), HalfBandPath::kSse2);
    // Asking for AVX2 gives the widest path the processor runs: AVX2 where it exists, and
    // otherwise the same SSE2 path as before.
    iplug::UseHalfBandPath(HalfBandPath::kAvx2);
    EXPECT_EQ(iplug::ActiveHalfBandPath(), widest);
  }
  // The scope's destructor puts the widest path back.
  EXPECT_EQ(iplug::ActiveHalfBandPath(), widest);
}

} // namespace
