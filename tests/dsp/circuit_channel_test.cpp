/*
 * Unit tests of CircuitChannel: values passed to the setters are stored in Settings() and come
 * into force at the next Process, where the coefficients in force must equal
 * DesignCircuitCoefficients of those settings. Further tests measure the output on silence, hiss
 * and a small sine, and check that filter states survive a rate change. Others require that
 * splitting a block, slicing a pair or mixing dry and wet gives the same samples as the unsplit or
 * separately mixed run. The last sweeps every setting at low rates for bounded output.
 * HissGenerator is reseeded wherever outputs are compared, so both runs draw the same hiss.
 */
#include "dsp/circuit_channel.h"
#include "dsp/hiss_generator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/signal_test_support.h"

namespace
{

// With 2 * 44100 samples, ProcessInBlocks makes 344 calls of 256 and a last call of 136.
constexpr int kBlockSize = 256;

void ProcessInBlocks(CircuitChannel& channel, std::vector<double>& samples)
{
  for (size_t start = 0; start < samples.size(); start += kBlockSize)
  {
    const int count = static_cast<int>(std::min<size_t>(kBlockSize, samples.size() - start));
    channel.Process(samples.data() + start, count);
  }
}

std::span<const double> SecondHalf(const std::vector<double>& samples)
{
  // The first half is left out so the filters have settled before values are checked.
  return std::span<const double>(samples).subspan(samples.size() / 2);
}

std::ptrdiff_t CountFartherThan(std::span<const double> samples, double center, double tolerance)
{
  // Written as a negated <= so a NaN sample also counts as farther.
  return std::count_if(samples.begin(), samples.end(),
                       [&](double s) { return !(std::fabs(s - center) <= tolerance); });
}

TEST(CircuitChannelTest, StartsWithTheDefaultsAt44100Hz)
{
  const CircuitChannel channel;
  EXPECT_EQ(channel.Settings(), CircuitSettings{});
  EXPECT_EQ(channel.SettingsInForce(), CircuitSettings{});
  EXPECT_EQ(channel.CoefficientsInForce(), DesignCircuitCoefficients(CircuitSettings{}));
}

TEST(CircuitChannelTest, EverySettingIsInForceAtTheNextProcess)
{
  struct Case
  {
    const char* setting;
    std::function<void(CircuitChannel&)> change;
  };
  const std::vector<Case> cases{
      {"sample rate", [](CircuitChannel& c) { c.SetSampleRate(96000); }},
      {"mod type", [](CircuitChannel& c) { c.SetModType(kModTypeVavezaZor); }},
      {"dist", [](CircuitChannel& c) { c.SetDist(0.25); }},
      {"tone", [](CircuitChannel& c) { c.SetTone(0.1); }},
      {"level", [](CircuitChannel& c) { c.SetLevel(0.9); }},
      {"analog emulation", [](CircuitChannel& c) { c.SetAnalogEmulation(false); }},
      {"analog hiss", [](CircuitChannel& c) { c.SetAnalogHiss(false); }},
      {"less shrill", [](CircuitChannel& c) { c.SetLessShrill(true); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.setting);
    CircuitChannel channel;
    c.change(channel);
    // Each change must differ from the defaults, or the in-force check below would prove nothing.
    EXPECT_NE(channel.Settings(), CircuitSettings{});
    double sample = 0.0;
    // Processing a single sample is enough to bring the stored settings into force.
    channel.Process(&sample, 1);
    EXPECT_EQ(channel.SettingsInForce(), channel.Settings());
    EXPECT_EQ(channel.CoefficientsInForce(), DesignCircuitCoefficients(channel.Settings()));
  }
}

TEST(CircuitChannelTest, ModTypeChangeMovesTheDriveWithoutADistChange)
{
  CircuitChannel channel;
  double sample = 0.0;
  channel.SetDist(0.5);
  channel.Process(&sample, 1);
  // At dist 0.5, Standard gives a drive of 7.29; switching to Ultra alone changes the drive to
  // 51.0 and the corner to 13617, the values tabulated in the coefficients test.
  EXPECT_NEAR(channel.CoefficientsInForce().drive, 7.29, 1e-9);
  channel.SetModType(kModTypeUltra);
  channel.Process(&sample, 1);
  EXPECT_NEAR(channel.CoefficientsInForce().drive, 51.0, 1e-9);
  EXPECT_NEAR(channel.CoefficientsInForce().corner, 13617.0, 1e-9);
}

TEST(CircuitChannelTest, OtherModTypesAreStoredAndVoicedAsStandard)
{
  CircuitChannel channel;
  // 3 has no named constant; it is kept as 3 in both settings, but its coefficients equal those of
  // the defaults.
  channel.SetModType(3);
  double sample = 0.0;
  channel.Process(&sample, 1);
  EXPECT_EQ(channel.Settings().modType, 3);
  EXPECT_EQ(channel.SettingsInForce().modType, 3);
  EXPECT_EQ(channel.CoefficientsInForce(), DesignCircuitCoefficients(CircuitSettings{}));
}

TEST(CircuitChannelTest, AnalogEmulationSwitchesTheKneeOfClipperA)
{
  CircuitChannel channel;
  double sample = 0.0;
  channel.SetAnalogEmulation(false);
  channel.Process(&sample, 1);
  // The knee is exactly 0 without emulation and exactly 6 with it, on both sides of clipper A.
  EXPECT_EQ(channel.CoefficientsInForce().clipperA.KneePos(), 0.0);
  EXPECT_EQ(channel.CoefficientsInForce().clipperA.KneeNeg(), 0.0);
  channel.SetAnalogEmulation(true);
  channel.Process(&sample, 1);
  EXPECT_EQ(channel.CoefficientsInForce().clipperA.KneePos(), 6.0);
  EXPECT_EQ(channel.CoefficientsInForce().clipperA.KneeNeg(), 6.0);
}

TEST(CircuitChannelTest, LessShrillUsesTheCurrentRateAndSurvivesARateChange)
{
  CircuitChannel channel;
  double sample = 0.0;
  channel.SetSampleRate(88200);
  channel.SetLessShrill(true);
  channel.Process(&sample, 1);
  // The less-shrill coefficient is redesigned for the new rate after the rate change: 0.855428 at
  // 88200, 0.731757 at 44100.
  EXPECT_NEAR(channel.CoefficientsInForce().lessShrillLowPass.a1, 0.855428, 5e-7);
  channel.SetSampleRate(44100);
  channel.Process(&sample, 1);
  EXPECT_TRUE(channel.SettingsInForce().lessShrill);
  EXPECT_NEAR(channel.CoefficientsInForce().lessShrillLowPass.a1, 0.731757, 5e-7);
}

TEST(CircuitChannelTest, SilenceSettlesOnTheClipperOffsetTrace)
{
  struct Case
  {
    bool analogEmulation;
    double constant;
  };
  // Hiss is off, so after settling every sample must lie within 5e-14 of the constant for its
  // emulation state.
  for (const Case& c : {Case{true, -1.528e-10}, Case{false, -1.577e-10}})
  {
    SCOPED_TRACE(testing::Message() << "emulation " << c.analogEmulation);
    CircuitChannel channel;
    channel.SetAnalogHiss(false);
    channel.SetAnalogEmulation(c.analogEmulation);
    std::vector<double> samples(2 * 44100, 0.0);
    ProcessInBlocks(channel, samples);
    EXPECT_EQ(CountFartherThan(SecondHalf(samples), c.constant, 0.0005e-10), 0);
    signal_test::KeepSignalIfFailed("silence", samples);
  }
}

TEST(CircuitChannelTest, HissVariesWithin1e5OfTheSilenceConstant)
{
  CircuitChannel channel;
  std::vector<double> samples(2 * 44100, 0.0);
  ProcessInBlocks(channel, samples);
  // With hiss on by default, samples stay within 1e-5 of the emulated silence constant, yet more
  // than a quarter of all 88200 samples, over 22050, must be distinct values.
  EXPECT_EQ(CountFartherThan(SecondHalf(samples), -1.528e-10, 1e-5), 0);
  const std::set<double> distinct(samples.begin() + samples.size() / 2, samples.end());
  EXPECT_GT(distinct.size(), samples.size() / 4);
  signal_test::KeepSignalIfFailed("hiss", samples);
}

TEST(CircuitChannelTest, SmallSineGainsAbout6Point5DecibelsAtTheDefaults)
{
  CircuitChannel channel;
  channel.SetAnalogHiss(false);
  const std::vector<double> input = signal_test::Sine(1000.0, 0.001, 44100, 44100);
  std::vector<double> output = input;
  ProcessInBlocks(channel, output);
  // A 0.001 amplitude sine at 1000 Hz must come out 6.5 dB louder, within 0.05 dB, after settling.
  EXPECT_NEAR(signal_test::SettledLevelDb(output) - signal_test::SettledLevelDb(input), 6.5, 0.05);
  signal_test::KeepSignalIfFailed("small_sine", output);
}

TEST(CircuitChannelTest, FilterStatesCarryOnThroughARateChange)
{
  CircuitChannel played;
  CircuitChannel fresh;
  for (CircuitChannel* channel : {&played, &fresh})
  {
    channel->SetAnalogHiss(false);
  }
  std::vector<double> sine = signal_test::Sine(220.0, 0.5, 44100, 4410);
  // Only played gets 4410 samples of sine; then both channels change rate and process the same
  // silence, so any difference comes from the kept filter states.
  ProcessInBlocks(played, sine);

  std::vector<double> afterPlayed(64, 0.0);
  std::vector<double> afterFresh(64, 0.0);
  played.SetSampleRate(48000);
  fresh.SetSampleRate(48000);
  played.Process(afterPlayed.data(), 64);
  fresh.Process(afterFresh.data(), 64);
  // A cleared state would leave both channels on the same silence.
  EXPECT_GT(std::fabs(afterPlayed[0] - afterFresh[0]), 1e-3);
}

TEST(CircuitChannelTest, BlockSplitDoesNotChangeTheOutput)
{
  std::mt19937 random(11);
  // Seeded noise up to ±2, beyond full scale, drives the clippers hard.
  std::uniform_real_distribution<double> noise(-2.0, 2.0);
  std::vector<double> input(4096);
  for (double& s : input)
  {
    s = noise(random);
  }
  for (bool analogEmulation : {true, false})
  {
    SCOPED_TRACE(testing::Message() << "emulation " << analogEmulation);
    std::vector<std::vector<double>> outputs;
    // One whole block, one sample per call, and uneven blocks.
    for (const std::vector<int>& blockSizes :
         {std::vector<int>{4096}, std::vector<int>(4096, 1), std::vector<int>{1, 7, 500, 3000, 588}})
    {
      CircuitChannel channel;
      channel.SetModType(kModTypeUltra);
      channel.SetDist(0.6);
      channel.SetAnalogEmulation(analogEmulation);
      // Reseeding before each split gives all three the same hiss, so the outputs are compared
      // exactly; the uneven sizes add up to 4096.
      HissGenerator::Reseed(42);
      std::vector<double> output = input;
      size_t start = 0;
      for (int size : blockSizes)
      {
        channel.Process(output.data() + start, size);
        start += static_cast<size_t>(size);
      }
      outputs.push_back(output);
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
  }
}

// A run of slices in one call gives what one call per slice gives, hiss included: in
// each slice the first channel draws before the second. The second channel's switch
// differs in one row, so the two run on their own.
TEST(CircuitChannelTest, PairOverARunOfSlicesIsOneCallPerSlice)
{
  struct Case
  {
    int sliceFrames;
    int count;
    bool secondEmulation;
  };
  for (const Case& c : {Case{1, 8, true}, Case{7, 56, true}, Case{16, 128, true}, Case{64, 512, true},
                        Case{100, 250, true}, Case{5, 40, false}})
  {
    SCOPED_TRACE(testing::Message() << "slices of " << c.sliceFrames << " in " << c.count << ", second emulation "
                                    << c.secondEmulation);
    // run(true) makes one ProcessPair call per block with the slice length, run(false) one call
    // per slice; with 250 frames in slices of 100 the slices are 100, 100 and 50.
    const auto run = [&c](bool together) {
      CircuitChannel channels[2];
      std::vector<double> samples[2];
      for (int ch = 0; ch < 2; ++ch)
      {
        channels[ch].SetSampleRate(384000);
        channels[ch].SetDist(0.9);
        channels[ch].SetModType(kModTypeUltra);
        // In the last case the second channel runs without emulation while the first keeps it.
        channels[ch].SetAnalogEmulation(ch == 0 || c.secondEmulation);
        samples[ch] = signal_test::Sine(220.0 + 110.0 * ch, 0.8, 384000, 3 * c.count);
      }
      HissGenerator::Reseed(17);
      for (int start = 0; start < 3 * c.count; start += c.count)
      {
        double* first = samples[0].data() + start;
        double* second = samples[1].data() + start;
        if (together)
          CircuitChannel::ProcessPair(channels[0], channels[1], first, second, c.count, c.sliceFrames);
        else
          for (int slice = 0; slice < c.count; slice += c.sliceFrames)
            CircuitChannel::ProcessPair(channels[0], channels[1], first + slice, second + slice,
                                        std::min(c.sliceFrames, c.count - slice));
      }
      return std::vector<std::vector<double>>{samples[0], samples[1]};
    };
    EXPECT_EQ(run(true), run(false));
  }
}

// Mixed on the way, the output holds in * (1 - wet) + pedal * wet, as a pass before and a
// pass after the pedal would make it, for one or two channels and channels running on
// their own.
TEST(CircuitChannelTest, MixedOutputIsTheDrySignalPlusThePedalTimesWet)
{
  struct Case
  {
    int channels;
    double wet;
    bool secondEmulation;
  };
  for (const Case& c : {Case{2, 0.37, true}, Case{2, 0.0, true}, Case{2, 1.0, true}, Case{1, 0.8, true},
                        Case{2, 0.6, false}})
  {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, wet " << c.wet << ", second emulation "
                                    << c.secondEmulation);
    const auto run = [&c](bool mixed) {
      CircuitChannel channels[2];
      std::vector<double> samples[2];
      std::vector<double> outputs[2];
      for (int ch = 0; ch < 2; ++ch)
      {
        channels[ch].SetSampleRate(192000);
        channels[ch].SetDist(0.7);
        channels[ch].SetAnalogEmulation(ch == 0 || c.secondEmulation);
        samples[ch] = signal_test::Sine(330.0 + 50.0 * ch, 0.9, 192000, 1500);
        // Outputs start at -3.0, so any output sample that the mixed path leaves unwritten or adds
        // to would break the equality.
        outputs[ch].assign(1500, -3.0);
      }
      HissGenerator::Reseed(23);
      for (int start = 0; start < 1500; start += 300)
      {
        double* in[] = {samples[0].data() + start, samples[1].data() + start};
        double* out[] = {outputs[0].data() + start, outputs[1].data() + start};
        // Unmixed, the dry part is written first; the pedal then processes in in place, and its
        // output times wet is added after it.
        if (!mixed)
          for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 300; ++i)
              out[ch][i] = in[ch][i] * (1.0 - c.wet);
        // Mono passes a null second output; the unmixed run passes a default DryWetMix.
        const DryWetMix mix = mixed ? DryWetMix{{out[0], c.channels > 1 ? out[1] : nullptr}, c.wet} : DryWetMix{};
        if (c.channels > 1)
          CircuitChannel::ProcessPair(channels[0], channels[1], in[0], in[1], 300, 100, mix);
        else
          channels[0].Process(in[0], 300, mix);
        if (!mixed)
          for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 300; ++i)
              out[ch][i] += in[ch][i] * c.wet;
      }
      return std::vector<std::vector<double>>{outputs[0], outputs[1]};
    };
    EXPECT_EQ(run(true), run(false));
  }
}

TEST(CircuitChannelTest, CountOfZeroDoesNothing)
{
  CircuitChannel channel;
  channel.SetDist(1.0);
  double sample = 0.25;
  channel.Process(&sample, 0);
  // A count of zero must leave the sample untouched even at full dist.
  EXPECT_EQ(sample, 0.25);
}

TEST(CircuitChannelTest, OutputStaysBoundedAtLowProcessingRatesWithEverySetting)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (int rate : {22050, 32000})
  {
    // Full-scale noise plus a loud tone just below half the rate, where the
    // distortion low-pass would ring if it were set up past its limit.
    std::vector<double> input = signal_test::Sine(0.48 * rate, 4.0, rate, rate / 4);
    for (double& s : input)
    {
      s += noise(random);
    }
    for (int modType : {0, 1, 2, 3})
    {
      for (double dist : {0.0, 0.5, 1.0})
      {
        // Bit 1 turns emulation on, bit 2 less shrill, bit 4 sets tone to 1 and bit 8 sets level
        // to 1; with 2 rates, 4 mod types and 3 dists this gives 384 channels.
        for (int flags = 0; flags < 16; ++flags)
        {
          const bool analogEmulation = flags & 1;
          const bool lessShrill = flags & 2;
          const double tone = (flags & 4) ? 1.0 : 0.0;
          const double level = (flags & 8) ? 1.0 : 0.5;
          SCOPED_TRACE(testing::Message() << rate << " Hz, ModType " << modType << ", dist " << dist
                                          << ", emulation " << analogEmulation << ", less shrill " << lessShrill
                                          << ", tone " << tone << ", level " << level);
          CircuitChannel channel;
          channel.SetSampleRate(rate);
          channel.SetModType(modType);
          channel.SetDist(dist);
          channel.SetAnalogEmulation(analogEmulation);
          channel.SetLessShrill(lessShrill);
          channel.SetTone(tone);
          channel.SetLevel(level);
          std::vector<double> output = input;
          ProcessInBlocks(channel, output);
          const bool bounded =
              std::all_of(output.begin(), output.end(), [](double s) { return std::isfinite(s) && std::fabs(s) < 8.0; });
          EXPECT_TRUE(bounded);
          signal_test::KeepSignalIfFailed("low_rate_" + std::to_string(rate), output);
          if (!bounded)
          {
            // Stops at the first unbounded case, so only that signal is kept and later cases add
            // no more failures.
            return;
          }
        }
      }
    }
  }
}

} // namespace
