/*
 * Drives RecordingPlugin as a host would: a value is set on a parameter, HandleParameterChange is
 * called, and blocks of double buffers are passed to ProcessBlock. The tests then read back gains,
 * each channel's circuit settings, the oversampling state and latencyReports. They cover how each
 * parameter reaches both circuit models and when an oversampling change takes effect: at the next
 * non-empty block, and only if the choice in effect changes. They also cover which ratio Auto
 * picks per rate, the bypass and dry paths, mono, in-place buffers, block-size independence, bad
 * samples and concurrent parameter changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "tests/plugin/recording_plugin.h"

namespace
{

using talvik::testing::RecordingPlugin;

// Host-side buffers for one block of stereo (or mono) audio.
struct Block
{
  // Input is filled with fill and output with -7.0, so untouched output samples can be told apart;
  // copying a Block also copies the pointers, which still point into the source's vectors.
  Block(int channels, int frames, double fill = 0.0)
    : input(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames), fill))
    , output(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames), -7.0))
  {
    for (auto& channel : input)
      inputPointers.push_back(channel.data());
    for (auto& channel : output)
      outputPointers.push_back(channel.data());
  }

  // firstFrame shifts the phase so that consecutive blocks form one continuous sine; channel c
  // adds c radians, so the channels differ.
  void FillSine(double frequency, double rate, double amplitude, int firstFrame = 0)
  {
    for (size_t c = 0; c < input.size(); ++c)
      for (size_t i = 0; i < input[c].size(); ++i)
        input[c][i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                           static_cast<double>(firstFrame + static_cast<int>(i)) / rate +
                                           static_cast<double>(c));
  }

  std::vector<std::vector<double>> input;
  std::vector<std::vector<double>> output;
  std::vector<double*> inputPointers;
  std::vector<double*> outputPointers;
};

class AudioPathTest : public ::testing::Test
{
protected:
  // Sets the rate, block size and connected channel counts that ProcessBlock and
  // ReconfigureProcessing read.
  void Prepare(double rate, int blockSize, int channels = 2)
  {
    plugin.SetSampleRate(rate);
    plugin.SetBlockSize(blockSize);
    plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kInput, channels);
    plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput, channels);
  }

  // Stores the value on the parameter, then runs the plugin's change hook as from the host; the
  // tests rely on the hook to carry the value into gains and circuit settings.
  void Set(int paramIdx, double value)
  {
    plugin.GetParam(paramIdx)->Set(value);
    plugin.HandleParameterChange(paramIdx, iplug::EParamSource::kHost, -1);
  }

  void Run(Block& block, int frames)
  {
    plugin.ProcessBlock(block.inputPointers.data(), block.outputPointers.data(), frames);
  }

  void RunSilentBlock(int channels = 2, int frames = 64)
  {
    Block block(channels, frames);
    Run(block, frames);
  }

  RecordingPlugin plugin;
};

// Decibels become a gain of 10^(dB/20); for example, -6 dB gives 0.5011872336272791 and 6 dB gives
// 1.9952623149688522.
TEST_F(AudioPathTest, InputBecomesALinearGain)
{
  const struct
  {
    double decibels;
    double gain;
  } cases[] = {{-15, 0.17782794100389837}, {-6, 0.5011872336272791}, {0, 1.0},
               {6, 1.9952623149688522},   {15, 5.623413251903298}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.decibels);
    Set(kParamInput, c.decibels);
    EXPECT_DOUBLE_EQ(plugin.InputGain(), c.gain);
  }
  Set(kParamInput, 0);
  // 0 dB must give exactly 1.0, not just something near it.
  EXPECT_EQ(plugin.InputGain(), 1.0);
}

TEST_F(AudioPathTest, EverySettingReachesBothChannelModels)
{
  struct Case
  {
    int paramIdx;
    double value;
    CircuitSettings expected;
  };
  CircuitSettings s;
  // Each row adds its own change to s, so the expected settings pile up row by row; the switch
  // rows show that 0.5 turns a switch on and 0.49 turns it off.
  std::vector<Case> cases;
  s.toneAmount = 0.3;
  cases.push_back({kParamTone, 0.3, s});
  s.levelAmount = 0.8;
  cases.push_back({kParamLevel, 0.8, s});
  s.distAmount = 1.0;
  cases.push_back({kParamDist, 1.0, s});
  s.analogEmulation = false;
  cases.push_back({kParamAnalogEmulation, 0.49, s});
  s.analogEmulation = true;
  cases.push_back({kParamAnalogEmulation, 0.5, s});
  s.analogHiss = false;
  cases.push_back({kParamAnalogHiss, 0.0, s});
  s.modType = kModTypeVavezaZor;
  cases.push_back({kParamModType, 2, s});
  s.lessShrill = true;
  cases.push_back({kParamLessShrill, 0.5, s});
  s.lessShrill = false;
  cases.push_back({kParamLessShrill, 0.49, s});

  for (const auto& c : cases)
  {
    SCOPED_TRACE(plugin.GetParam(c.paramIdx)->GetName());
    Set(c.paramIdx, c.value);
    EXPECT_EQ(plugin.GetCircuitChannel(0).Settings(), c.expected);
    EXPECT_EQ(plugin.GetCircuitChannel(1).Settings(), c.expected);
  }
}

TEST_F(AudioPathTest, DistAtOneGivesDriveAndCornerOfTheVariant)
{
  const struct
  {
    int modType;
    double drive;
    double corner;
  } cases[] = {{kModTypeStandard, 13.58, 15900}, {kModTypeUltra, 101, 7234}, {kModTypeVavezaZor, 101, 7234}};
  // Dist stays at 1 while the variant changes, and each channel's drive and corner are designed
  // from that channel's settings.
  Set(kParamDist, 1.0);
  for (const auto& c : cases)
  {
    Set(kParamModType, c.modType);
    for (int channel = 0; channel < 2; ++channel)
    {
      const CircuitCoefficients designed = DesignCircuitCoefficients(plugin.GetCircuitChannel(channel).Settings());
      EXPECT_NEAR(designed.drive, c.drive, 1e-12);
      EXPECT_NEAR(designed.corner, c.corner, 1e-9);
    }
  }
}

TEST_F(AudioPathTest, SwitchesDryWetAndIndexesOutsideTheTable)
{
  Set(kParamBypass, 0.5);
  EXPECT_TRUE(plugin.IsBypassed());
  Set(kParamBypass, 0.49);
  EXPECT_FALSE(plugin.IsBypassed());
  Set(kParamDryWet, 50);
  EXPECT_EQ(plugin.DryWet(), 0.5);
  Set(kParamDryWet, 0);
  EXPECT_EQ(plugin.DryWet(), 0.0);

  const CircuitSettings before = plugin.GetCircuitChannel(0).Settings();
  // These indexes are passed to the hook with no parameter set; every setting, the dry/wet and the
  // input gain must stay as they were.
  for (int index : {-1, 11, 12, 1000})
    plugin.HandleParameterChange(index, iplug::EParamSource::kHost, -1);
  EXPECT_EQ(plugin.GetCircuitChannel(0).Settings(), before);
  EXPECT_EQ(plugin.DryWet(), 0.0);
  EXPECT_EQ(plugin.InputGain(), 1.0);
}

TEST_F(AudioPathTest, AnOversamplingChangeWaitsForTheNextBlock)
{
  Prepare(48000, 64);
  // With the default choice, the first block at 48000 runs at ratio 8 and clears the pending flag.
  RunSilentBlock();
  ASSERT_EQ(plugin.OversamplingMultiplier(), 8);
  ASSERT_FALSE(plugin.OversamplingChangePending());
  plugin.latencyReports.clear();

  Set(kParamOversampling, kOversampling2x);
  // Two changes before a block collapse into one: the later choice, None, is what the next block
  // applies, giving ratio 1, a single latency report of 0 and a circuit rate of 48000.
  Set(kParamOversampling, kOversamplingNone);
  EXPECT_TRUE(plugin.OversamplingChangePending());
  EXPECT_EQ(plugin.OversamplingMultiplier(), 8);
  EXPECT_TRUE(plugin.latencyReports.empty());

  RunSilentBlock();
  EXPECT_FALSE(plugin.OversamplingChangePending());
  EXPECT_EQ(plugin.OversamplingMultiplier(), 1);
  EXPECT_EQ(plugin.latencyReports, std::vector<int>{0});
  EXPECT_EQ(plugin.GetCircuitChannel(0).Settings().sampleRate, 48000);
}

// Hosts that play automation, state restores and preset recalls hand over "Oversampling"
// again and again; only a value that changes the choice in effect rebuilds.
TEST_F(AudioPathTest, AnOversamplingValueThatKeepsTheChoiceRebuildsNothing)
{
  Prepare(48000, 64);
  Set(kParamOversampling, kOversampling4x);
  RunSilentBlock();
  ASSERT_EQ(plugin.OversamplingMultiplier(), 4);
  // The state is written while 4x is in force and read back below as one way of handing over the
  // same choice.
  iplug::IByteChunk sameState;
  ASSERT_TRUE(plugin.WriteStateChunk(sameState));

  const struct
  {
    const char* what;
    std::function<void()> handOver;
  } ways[] = {
    {"the parameter hook", [&] { Set(kParamOversampling, kOversampling4x); }},
    {"a restored state", [&] { EXPECT_GT(plugin.ReadStateChunk(sameState, 0), 0); }},
    {"every parameter's hook", [&] { plugin.NotifyAllParametersChanged(iplug::EParamSource::kPresetRecall); }},
  };
  // Each way hands over 4x again; none of them raises the pending flag, and the next block reports
  // no latency.
  for (const auto& way : ways)
  {
    SCOPED_TRACE(way.what);
    plugin.latencyReports.clear();
    way.handOver();
    EXPECT_FALSE(plugin.OversamplingChangePending());
    RunSilentBlock();
    EXPECT_TRUE(plugin.latencyReports.empty());
  }

  // A change back to the choice in effect before a block leaves the flag the first change
  // raised: one rebuild, with the choice in effect.
  Set(kParamOversampling, kOversampling2x);
  Set(kParamOversampling, kOversampling4x);
  EXPECT_TRUE(plugin.OversamplingChangePending());
  plugin.latencyReports.clear();
  RunSilentBlock();
  // One report of 5, the latency these tests expect for every ratio above 1.
  EXPECT_EQ(plugin.latencyReports, std::vector<int>{5});
  EXPECT_EQ(plugin.OversamplingMultiplier(), 4);
}

TEST_F(AudioPathTest, AutoFollowsTheHostRate)
{
  const struct
  {
    double rate;
    int ratio;
  } cases[] = {{22050, 8}, {32000, 8}, {44100, 8}, {48000, 8}, {64000, 4},  {88200, 4},
               {96000, 4}, {176400, 2}, {192000, 2}, {352800, 1}, {384000, 1}, {768000, 1}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.rate);
    Prepare(c.rate, 32);
    plugin.latencyReports.clear();
    // ReconfigureProcessing is called directly, with no block; it must report the latency once and
    // give both circuits the oversampled rate.
    plugin.ReconfigureProcessing();
    EXPECT_EQ(plugin.OversamplingMultiplier(), c.ratio);
    EXPECT_EQ(plugin.Oversampler().GetRatio(), c.ratio);
    EXPECT_EQ(plugin.latencyReports, std::vector<int>{c.ratio > 1 ? 5 : 0});
    for (int channel = 0; channel < 2; ++channel)
      EXPECT_EQ(plugin.GetCircuitChannel(channel).Settings().sampleRate, c.ratio * static_cast<int>(c.rate));
  }
}

TEST_F(AudioPathTest, ExplicitFactorsSetMultiplierRateAndLatency)
{
  const struct
  {
    int choice;
    int ratio;
    int latency;
  } cases[] = {{kOversamplingNone, 1, 0}, {kOversampling2x, 2, 5}, {kOversampling4x, 4, 5},
               {kOversampling8x, 8, 5},   {kOversampling16x, 16, 5}, {kOversamplingNone, 1, 0}};
  Prepare(48000, 128);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.choice);
    Set(kParamOversampling, c.choice);
    plugin.latencyReports.clear();
    RunSilentBlock();
    EXPECT_EQ(plugin.OversamplingMultiplier(), c.ratio);
    EXPECT_EQ(plugin.latencyReports, std::vector<int>{c.latency});
    EXPECT_EQ(plugin.GetLatency(), c.latency);
    EXPECT_EQ(plugin.GetCircuitChannel(0).SettingsInForce().sampleRate, 48000 * c.ratio);
  }
}

TEST_F(AudioPathTest, ResetNotificationsRunOnlyWhenSomethingChanged)
{
  Prepare(44100, 256);
  plugin.ReconfigureProcessing();  // the first always runs
  plugin.ReconfigureProcessing();
  EXPECT_EQ(plugin.latencyReports.size(), 1u);
  RunSilentBlock();
  EXPECT_EQ(plugin.latencyReports.size(), 1u) << "the set-up served the first block's change";
  plugin.ReconfigureProcessing();
  EXPECT_EQ(plugin.latencyReports.size(), 1u);
  RunSilentBlock();
  EXPECT_EQ(plugin.latencyReports.size(), 1u);

  // A new block size is picked up by the next block, which adds one report and stores 512.
  plugin.SetBlockSize(512);
  RunSilentBlock();
  EXPECT_EQ(plugin.latencyReports.size(), 2u);
  EXPECT_EQ(plugin.PreparedBlockSize(), 512);

  // A rate with a fraction never equals the stored integer rate.
  plugin.SetSampleRate(44100.5);
  plugin.ReconfigureProcessing();
  plugin.ReconfigureProcessing();
  // Each call finds 44100.5 different from the stored 44100, so both calls report, making 4 in
  // total.
  EXPECT_EQ(plugin.latencyReports.size(), 4u);
  EXPECT_EQ(plugin.PreparedSampleRate(), 44100);
}

TEST_F(AudioPathTest, TailIsSetOnlyForLogic)
{
  Prepare(48000, 64);
  // A tail of 16777215 appears only under the second host name; the first one leaves 0.
  plugin.SetHost("Cubase 13");
  plugin.ReconfigureProcessing();
  EXPECT_EQ(plugin.GetTailSize(), 0);
  plugin.SetHost("Logic Pro X");
  plugin.SetSampleRate(96000);
  plugin.ReconfigureProcessing();
  EXPECT_EQ(plugin.GetTailSize(), 16777215);
}

TEST_F(AudioPathTest, EmptyBlocksTouchNothing)
{
  Prepare(48000, 64);
  Block block(2, 64, 0.5);
  // Zero or negative frame counts, and a block with no connected input channels, must leave the
  // output at -7.0, report no latency and keep the starting oversampling change pending for a real
  // block.
  Run(block, 0);
  Run(block, -5);
  plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kInput, 0);
  Run(block, 64);
  for (const auto& channel : block.output)
    for (double sample : channel)
      ASSERT_EQ(sample, -7.0);
  EXPECT_TRUE(plugin.latencyReports.empty());
  EXPECT_TRUE(plugin.OversamplingChangePending());
}

TEST_F(AudioPathTest, BypassCopiesBitExactAndLeavesTheMeter)
{
  Prepare(48000, 64);
  Set(kParamOversampling, kOversampling4x);
  Set(kParamInput, 6);
  Set(kParamBypass, 1);
  Block block(2, 64);
  block.FillSine(440, 48000, 0.7);
  const auto input = block.input;
  Run(block, 64);
  // The output equals the input bit for bit despite the 6 dB input gain and 4x oversampling; the
  // meter reads -120.0 and the latency still reads 5 for the 4x choice.
  EXPECT_EQ(block.output, input);
  EXPECT_EQ(plugin.LevelMeter().GetLevel(), -120.0);
  EXPECT_EQ(plugin.GetLatency(), 5);
}

TEST_F(AudioPathTest, FullyDryWithoutOversamplingIsTheInputTimesItsGain)
{
  Prepare(44100, 128);
  Set(kParamOversampling, kOversamplingNone);
  Set(kParamDryWet, 0);
  Set(kParamInput, -6);
  Set(kParamDist, 1);
  Block block(2, 128);
  block.FillSine(1000, 44100, 0.5);
  const auto input = block.input;
  Run(block, 128);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < 128; ++i)
      ASSERT_EQ(block.output[c][i], input[c][i] * plugin.InputGain());
}

TEST_F(AudioPathTest, MonoRunsOnlyTheFirstChannelModel)
{
  Prepare(48000, 64, 1);
  Block block(1, 64);
  block.FillSine(1000, 48000, 0.3);
  Run(block, 64);
  EXPECT_EQ(plugin.ActiveChannelCount(), 1);
  // 8 times 48000 in force shows that the first model has processed at ratio 8.
  EXPECT_EQ(plugin.GetCircuitChannel(0).SettingsInForce().sampleRate, 8 * 48000);
  // The second model has received its rate but has never processed.
  EXPECT_EQ(plugin.GetCircuitChannel(1).Settings().sampleRate, 8 * 48000);
  EXPECT_EQ(plugin.GetCircuitChannel(1).SettingsInForce().sampleRate, 44100);
}

TEST_F(AudioPathTest, MeterFollowsTheInputGainButNotThePedal)
{
  Prepare(48000, 480);
  Set(kParamAnalogHiss, 0);
  // Sets the gain and Level, then resets the meter by moving the rate between 48000 and 48000.5
  // and reconfiguring, then renders 100 continuous 480-frame blocks so the meter settles.
  auto settleLevel = [&](double inputDb, double level) {
    Set(kParamInput, inputDb);
    Set(kParamLevel, level);
    plugin.SetSampleRate(plugin.GetSampleRate() == 48000 ? 48000.5 : 48000);  // reset the meter
    plugin.ReconfigureProcessing();
    Block block(2, 480);
    for (int n = 0; n < 100; ++n)
    {
      block.FillSine(1000, 48000, 0.125, n * 480);
      Run(block, 480);
    }
    return plugin.LevelMeter().GetLevel();
  };
  const double reference = settleLevel(0, 0.5);
  // 6 dB more input raises the reading by about 6 dB, while a lower pedal Level leaves it where it
  // was.
  EXPECT_NEAR(settleLevel(6, 0.5) - reference, 6.0, 0.05);
  EXPECT_NEAR(settleLevel(0, 0.1) - reference, 0.0, 0.05);
}

// The same signal through two plug-ins, one given separate buffers and one the same
// buffer for input and output, must come out bit for bit alike.
TEST_F(AudioPathTest, InPlaceBuffersGiveTheSameOutput)
{
  for (int choice : {kOversamplingNone, kOversamplingAuto})
  {
    SCOPED_TRACE(choice);
    RecordingPlugin separate;
    RecordingPlugin inPlace;
    for (RecordingPlugin* p : {&separate, &inPlace})
    {
      p->SetSampleRate(44100);
      p->SetBlockSize(100);
      for (auto [index, value] : {std::pair{kParamAnalogHiss, 0.0}, {kParamDryWet, 37.0}, {kParamDist, 0.6},
                                  {kParamOversampling, static_cast<double>(choice)}})
      {
        p->GetParam(index)->Set(value);
        p->HandleParameterChange(index, iplug::EParamSource::kHost, -1);
      }
    }
    for (int n = 0; n < 5; ++n)
    {
      Block a(2, 100);
      a.FillSine(220, 44100, 0.8, n * 100);
      Block b = a;
      // b is a copy of a, so its pointers still point into a; pointing both lists at b's input
      // makes b share one buffer for input and output.
      b.inputPointers = {b.input[0].data(), b.input[1].data()};
      b.outputPointers = b.inputPointers;
      separate.ProcessBlock(a.inputPointers.data(), a.outputPointers.data(), 100);
      inPlace.ProcessBlock(b.inputPointers.data(), b.outputPointers.data(), 100);
      // In place, b's output has been written over b.input.
      ASSERT_EQ(a.output, b.input);
    }
  }
}

// Small host blocks take a faster way through the oversampled pedal; without hiss the
// samples are those of whole blocks, to the bit, for every factor and channel count.
TEST_F(AudioPathTest, EveryBlockSizeGivesTheSameSamples)
{
  constexpr int kFrames = 2048;
  const auto render = [](int oversampling, int channels, int blockSize) {
    RecordingPlugin p;
    p.SetSampleRate(48000);
    p.SetBlockSize(512);
    p.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kInput, channels);
    p.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput, channels);
    for (auto [index, value] : {std::pair{kParamAnalogHiss, 0.0}, {kParamDryWet, 80.0}, {kParamDist, 0.9},
                                {kParamOversampling, static_cast<double>(oversampling)}})
    {
      p.GetParam(index)->Set(value);
      p.HandleParameterChange(index, iplug::EParamSource::kHost, -1);
    }
    Block whole(channels, kFrames);
    whole.FillSine(196.0, 48000.0, 0.7);
    // Frames are taken blockSize at a time, with the last block shorter when blockSize does not
    // divide 2048; for example, 100 gives twenty blocks of 100 and one of 48.
    for (int done = 0; done < kFrames; done += blockSize)
    {
      const int frames = std::min(blockSize, kFrames - done);
      std::vector<double*> inputs;
      std::vector<double*> outputs;
      for (int c = 0; c < channels; ++c)
      {
        inputs.push_back(whole.input[static_cast<size_t>(c)].data() + done);
        outputs.push_back(whole.output[static_cast<size_t>(c)].data() + done);
      }
      p.ProcessBlock(inputs.data(), outputs.data(), frames);
    }
    return whole.output;
  };
  for (int oversampling : {kOversamplingNone, kOversampling2x, kOversamplingAuto, kOversampling16x})
    for (int channels : {1, 2})
    {
      // 512-frame blocks, the size the plug-in was prepared for, give the reference output.
      const auto expected = render(oversampling, channels, 512);
      for (int blockSize : {1, 16, 100})
      {
        SCOPED_TRACE(testing::Message() << "oversampling " << oversampling << ", " << channels << " channels, blocks of "
                                        << blockSize);
        EXPECT_EQ(render(oversampling, channels, blockSize), expected);
      }
    }
}

TEST_F(AudioPathTest, RendersFiniteAudioAtEveryRateAndBlockSize)
{
  // The fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0})
    for (int blockSize : {1, 17, 64, 512, 4096})
    {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << blockSize << " frames");
      RecordingPlugin p;
      p.SetSampleRate(rate);
      p.SetBlockSize(blockSize);
      p.GetParam(kParamDist)->Set(1);
      p.HandleParameterChange(kParamDist, iplug::EParamSource::kHost, -1);
      Block block(2, blockSize);
      // At least one block, and close to 4096 frames for each size; for example, 17 gives 240
      // blocks.
      for (int n = 0; n < std::max(1, 4096 / blockSize); ++n)
      {
        for (auto& channel : block.input)
          for (double& sample : channel)
            sample = noise(random);
        p.ProcessBlock(block.inputPointers.data(), block.outputPointers.data(), blockSize);
        for (const auto& channel : block.output)
          for (double sample : channel)
            ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) < 10.0);
      }
    }
}

// One thread renders while others change every parameter, "Oversampling" included.
// One channel gets a burst of bad samples in its third block; the rest is a sine.
// Returns each block's output, channel by channel.
std::vector<std::vector<std::vector<double>>> RenderWithBurst(int oversampling, double badValue, bool withBurst)
{
  RecordingPlugin plugin;
  plugin.SetSampleRate(48000);
  plugin.SetBlockSize(256);
  plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kInput, 2);
  plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput, 2);
  for (auto [paramIdx, value] : {std::pair{kParamOversampling, static_cast<double>(oversampling)},
                                 std::pair{kParamAnalogHiss, 0.0}, std::pair{kParamDist, 0.6}})
  {
    plugin.GetParam(paramIdx)->Set(value);
    plugin.HandleParameterChange(paramIdx, iplug::EParamSource::kHost, -1);
  }
  std::vector<std::vector<std::vector<double>>> blocks;
  for (int index = 0; index < 12; ++index)
  {
    Block block(2, 256);
    block.FillSine(220.0, 48000.0, 0.5, index * 256);
    // Samples 10 to 19 of channel 0 in the third block, index 2, become the bad value.
    if (withBurst && index == 2)
      for (int i = 10; i < 20; ++i)
        block.input[0][static_cast<size_t>(i)] = badValue;
    const std::vector<std::vector<double>> hostInput = block.input;
    plugin.ProcessBlock(block.inputPointers.data(), block.outputPointers.data(), 256);
    // The host's input buffers are only read (compared by their bytes: NaN is not equal to itself).
    for (size_t c = 0; c < hostInput.size(); ++c)
      EXPECT_EQ(std::memcmp(block.input[c].data(), hostInput[c].data(), hostInput[c].size() * sizeof(double)), 0)
        << "block " << index << ", channel " << c;
    blocks.push_back(block.output);
  }
  return blocks;
}

double RmsOf(const std::vector<double>& samples)
{
  double sum = 0.0;
  for (double sample : samples)
    sum += sample * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(AudioPathHardeningTest, BadSamplesLeaveTheOutputFiniteAndTheOtherChannelAlone)
{
  const double infinity = std::numeric_limits<double>::infinity();
  for (int oversampling : {kOversamplingNone, kOversamplingAuto})
  {
    const auto clean = RenderWithBurst(oversampling, 0.0, false);
    // A file without bad samples renders the same every time, to the bit.
    EXPECT_EQ(RenderWithBurst(oversampling, 0.0, false), clean);
    // 1.7e308 is finite but close to the largest double, so any gain could overflow it.
    for (double badValue : {std::numeric_limits<double>::quiet_NaN(), infinity, -infinity, 1.7e308})
    {
      SCOPED_TRACE(testing::Message() << "oversampling " << oversampling << ", bad value " << badValue);
      const auto hit = RenderWithBurst(oversampling, badValue, true);
      for (size_t index = 0; index < hit.size(); ++index)
      {
        SCOPED_TRACE(testing::Message() << "block " << index);
        for (double sample : hit[index][0])
        {
          ASSERT_TRUE(std::isfinite(sample));
        }
        // Channel 1 must match the clean render in every block, and channel 0 must match it in the
        // blocks before the burst.
        EXPECT_EQ(hit[index][1], clean[index][1]);
        if (index < 2)
        {
          EXPECT_EQ(hit[index][0], clean[index][0]);
        }
      }
      // The sine comes through again as before.
      EXPECT_NEAR(RmsOf(hit.back()[0]), RmsOf(clean.back()[0]), 0.05 * RmsOf(clean.back()[0]));
    }
  }
}

// Two threads write random normalized values to random parameters through the hook while a third
// renders 1500 blocks; the only check is that no output sample becomes non-finite.
TEST(AudioPathConcurrencyTest, ParameterChangesDuringRenderingStayFinite)
{
  talvik::testing::HostedPlugin plugin;
  plugin.SetSampleRate(48000);
  plugin.SetBlockSize(64);
  std::atomic<bool> done{false};
  std::atomic<bool> allFinite{true};

  std::thread renderer([&] {
    Block block(2, 64);
    for (int n = 0; n < 1500; ++n)
    {
      block.FillSine(330, 48000, 0.9, n * 64);
      plugin.ProcessBlock(block.inputPointers.data(), block.outputPointers.data(), 64);
      for (const auto& channel : block.output)
        for (double sample : channel)
          if (!std::isfinite(sample))
            allFinite = false;
    }
    done = true;
  });

  auto changer = [&](unsigned seed) {
    std::mt19937 random(seed);
    while (!done)
    {
      const int index = static_cast<int>(random() % kParameterCount);
      iplug::IParam& param = *plugin.GetParam(index);
      param.SetNormalized(std::uniform_real_distribution<double>(0.0, 1.0)(random));
      plugin.HandleParameterChange(index, iplug::EParamSource::kPage, -1);
    }
  };
  std::thread first(changer, 1u);
  std::thread second(changer, 2u);
  renderer.join();
  first.join();
  second.join();
  EXPECT_TRUE(allFinite);
}

// A choice changed while a block rebuilds for the one before is not lost: the block that
// follows the last change processes with it.
TEST(AudioPathConcurrencyTest, TheLastOversamplingChoiceIsTheOneInEffect)
{
  talvik::testing::HostedPlugin plugin;
  plugin.SetSampleRate(48000);
  plugin.SetBlockSize(16);
  const int ratios[] = {1, 2, 4, 8, 16};
  for (int round = 0; round < 200; ++round)
  {
    std::atomic<bool> done{false};
    std::thread renderer([&] {
      Block block(2, 16);
      while (!done)
        plugin.ProcessBlock(block.inputPointers.data(), block.outputPointers.data(), 16);
    });
    const int last = round % 5;
    // Three choices per round end on last, and the table maps a choice to its ratio; for example,
    // round 7 sets 4, 3 and then 2 and expects ratio 4.
    for (int choice : {(last + 2) % 5, (last + 1) % 5, last})
    {
      plugin.GetParam(kParamOversampling)->Set(choice);
      plugin.HandleParameterChange(kParamOversampling, iplug::EParamSource::kHost, -1);
    }
    done = true;
    renderer.join();
    Block block(2, 16);
    // One more block after the renderer stops applies whatever change is still pending.
    plugin.ProcessBlock(block.inputPointers.data(), block.outputPointers.data(), 16);
    ASSERT_EQ(plugin.OversamplingMultiplier(), ratios[last]) << "round " << round;
  }
}

} // namespace
