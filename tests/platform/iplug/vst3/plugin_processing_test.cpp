// The plug-in processing through its VST 3 wrapper as hosts drive it: both sample sizes,
// the host's buffers, and set-ups the plug-in cannot serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/iplug/oversampler/block_oversampler.h"
#include "platform/iplug/processing_limits.h"
#include "platform/vst3_sdk/parameter_changes.h"
#include "tests/platform/iplug/vst3/hosted_talvik.h"
#include "tests/platform/iplug/vst3/process_block.h"
#include "testing/allocation_seam.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::HostedTalvik;

// A plug-in whose sound is fully determined: no hiss, which is random.
class SettledPlugin : public HostedTalvik
{
public:
  explicit SettledPlugin(int oversampling = kOversampling16x)
  {
    plugin->GetParam(kParamAnalogHiss)->Set(0.0);
    plugin->GetParam(kParamDist)->Set(0.7);
    plugin->GetParam(kParamDryWet)->Set(80.0);
    plugin->GetParam(kParamOversampling)->Set(oversampling);
    for (int i = 0; i < kParameterCount; ++i)
      plugin->HandleParameterChange(i, iplug::EParamSource::kHost, 0);
  }

  tresult SetUp(int32 sampleSize, int32 maxBlock, double rate = 48000.0)
  {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
    return processor()->setupProcessing(setup);
  }
};

// A 110 Hz sine at -6 dBFS in both channels, starting at frame offset.
template <typename Sample>
void FillSine(talvik::testing::ProcessBlockOf<Sample>& block, int offset)
{
  for (auto& channel : block.inputs)
    for (size_t n = 0; n < channel.size(); ++n)
      channel[n] = static_cast<Sample>(0.5 * std::sin(2.0 * std::numbers::pi * 110.0 * (offset + n) / 48000.0));
}

// The output of blocks of the sine, channel after channel.
template <typename Sample>
std::vector<double> Render(SettledPlugin& target, int blocks, int frames)
{
  std::vector<double> rendered;
  for (int b = 0; b < blocks; ++b)
  {
    talvik::testing::ProcessBlockOf<Sample> block(frames, 2);
    FillSine(block, b * frames);
    EXPECT_EQ(target.processor()->process(block.data), kResultOk);
    for (const auto& channel : block.outputs)
      rendered.insert(rendered.end(), channel.begin(), channel.end());
  }
  return rendered;
}

TEST(PluginProcessingTest, TheHostsInputBuffersAreOnlyRead)
{
  for (int oversampling : {kOversamplingNone, kOversamplingAuto})
  {
    SettledPlugin target(oversampling);
    target.plugin->GetParam(kParamInput)->Set(12.0);
    target.plugin->HandleParameterChange(kParamInput, iplug::EParamSource::kHost, 0);

    talvik::testing::ProcessBlock doubles(256, 2);
    FillSine(doubles, 0);
    const auto doublesBefore = doubles.inputs;
    ASSERT_EQ(target.processor()->process(doubles.data), kResultOk);
    EXPECT_EQ(doubles.inputs, doublesBefore) << "64-bit, oversampling choice " << oversampling;

    talvik::testing::FloatProcessBlock floats(256, 2);
    FillSine(floats, 256);
    const auto floatsBefore = floats.inputs;
    ASSERT_EQ(target.processor()->process(floats.data), kResultOk);
    EXPECT_EQ(floats.inputs, floatsBefore) << "32-bit, oversampling choice " << oversampling;
    EXPECT_NE(floats.outputs[0][100], -99.0f);
  }
}

TEST(PluginProcessingTest, ThirtyTwoAndSixtyFourBitSamplesSoundTheSameWithinFloatRounding)
{
  SettledPlugin floats;
  SettledPlugin doubles;
  ASSERT_EQ(floats.SetUp(kSample32, 512), kResultOk);
  ASSERT_EQ(doubles.SetUp(kSample64, 512), kResultOk);
  const std::vector<double> out32 = Render<float>(floats, 8, 512);
  const std::vector<double> out64 = Render<double>(doubles, 8, 512);

  ASSERT_EQ(out32.size(), out64.size());
  double worst = 0.0;
  double peak = 0.0;
  for (size_t i = 0; i < out64.size(); ++i)
  {
    worst = std::max(worst, std::fabs(out32[i] - out64[i]));
    peak = std::max(peak, std::fabs(out64[i]));
  }
  EXPECT_GT(peak, 0.1);
  // Float rounding of input and output, about 6e-8 of full scale each, grown a little by
  // the distortion's gain.
  EXPECT_LT(worst, 1e-5);
  EXPECT_GT(worst, 0.0) << "the 32-bit path did round";
}

TEST(PluginProcessingTest, TheLoudestFloatsLeaveAsFiniteFloats)
{
  // The dry signal at full input gain carries the host's largest floats past the largest
  // float; with oversampling its filters overshoot as well.
  for (int oversampling : {kOversamplingNone, kOversampling16x})
  {
    SettledPlugin target(oversampling);
    target.plugin->GetParam(kParamInput)->Set(15.0);
    target.plugin->GetParam(kParamDryWet)->Set(0.0);
    for (int paramIdx : {kParamInput, kParamDryWet})
      target.plugin->HandleParameterChange(paramIdx, iplug::EParamSource::kHost, 0);
    ASSERT_EQ(target.SetUp(kSample32, 256), kResultOk);

    int nonFinite = 0;
    for (int b = 0; b < 8; ++b)
    {
      talvik::testing::FloatProcessBlock block(256, 2);
      for (auto& channel : block.inputs)
        for (size_t n = 0; n < channel.size(); ++n)
          channel[n] = (n / 32) % 2 == 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
      ASSERT_EQ(target.processor()->process(block.data), kResultOk);
      for (const auto& channel : block.outputs)
        for (float sample : channel)
          nonFinite += std::isfinite(sample) ? 0 : 1;
    }
    EXPECT_EQ(nonFinite, 0) << "oversampling choice " << oversampling;
  }
}

// Host automation for one block: each parameter's value at the block's first frame.
class Automation
{
public:
  explicit Automation(std::initializer_list<std::pair<ParamID, ParamValue>> points) : mChanges(16, 4)
  {
    for (const auto& [id, value] : points)
    {
      int32 index = 0;
      mChanges.addParameterData(id, index)->addPoint(0, value, index);
    }
  }
  IParameterChanges* Changes() { return &mChanges; }

private:
  ParameterChanges mChanges;
};

TEST(PluginProcessingTest, BlocksAllocateNothingAlsoWhenTheyTakeAnOversamplingChange)
{
  // Normalized "Oversampling" values: 8x, None, 16x, Auto, 2x, 4x.
  const ParamValue choices[] = {0.6, 0.0, 0.8, 1.0, 0.2, 0.4};
  for (const int32 sampleSize : {kSample64, kSample32})
  {
    SCOPED_TRACE(sampleSize == kSample64 ? "64-bit" : "32-bit");
    SettledPlugin target(kOversampling8x);
    ASSERT_EQ(target.SetUp(sampleSize, 128), kResultOk);
    ASSERT_EQ(target.component()->setActive(true), kResultOk);
    ASSERT_EQ(target.processor()->setProcessing(true), kResultOk);

    // Everything the blocks get is made beforehand: what they allocate is the plug-in's.
    std::vector<Automation> automation;
    for (const ParamValue choice : choices)
      automation.push_back(Automation{{kParamOversampling, choice}, {kParamDist, choice}});
    automation.push_back(Automation{{iplug::IPlugVST3::kBypassParamId, 1.0}});
    automation.push_back(Automation{{iplug::IPlugVST3::kBypassParamId, 0.0}, {kParamOversampling, 0.6}});
    talvik::testing::ProcessBlock doubles(128, 2);
    talvik::testing::FloatProcessBlock floats(128, 2);
    FillSine(doubles, 0);
    FillSine(floats, 0);
    ProcessData& data = sampleSize == kSample64 ? doubles.data : floats.data;

    const size_t before = talvik::testing::AllocationsOnThisThread();
    // The first block takes the set-up's choice; then a change with every block, at a
    // full and a one-frame block size, then a plain block.
    for (const int32 frames : {128, 1})
    {
      for (Automation& changes : automation)
      {
        data.numSamples = frames;
        data.inputParameterChanges = changes.Changes();
        ASSERT_EQ(target.processor()->process(data), kResultOk);
      }
    }
    data.inputParameterChanges = nullptr;
    ASSERT_EQ(target.processor()->process(data), kResultOk);
    EXPECT_EQ(talvik::testing::AllocationsOnThisThread() - before, 0u);
    EXPECT_FALSE(target.plugin->OversamplingChangePending());
    EXPECT_EQ(target.plugin->OversamplingMultiplier(), 8);
  }
}

// The normalized "Oversampling" value of a choice.
ParamValue NormalizedOversampling(int choice)
{
  return choice / 5.0;
}

// The output of blocks of the sine with the automation each block brings (none where the
// function gives nothing), channel after channel.
std::vector<double> RenderAutomated(SettledPlugin& target, int blocks, int frames,
                                    const std::function<std::vector<std::pair<ParamID, ParamValue>>(int)>& automationAt)
{
  std::vector<double> rendered;
  for (int b = 0; b < blocks; ++b)
  {
    talvik::testing::ProcessBlock block(frames, 2);
    FillSine(block, b * frames);
    ParameterChanges changes(16, 4);
    for (const auto& [id, value] : automationAt(b))
    {
      int32 index = 0;
      changes.addParameterData(id, index)->addPoint(0, value, index);
    }
    block.data.inputParameterChanges = &changes;
    EXPECT_EQ(target.processor()->process(block.data), kResultOk);
    for (const auto& channel : block.outputs)
      rendered.insert(rendered.end(), channel.begin(), channel.end());
  }
  return rendered;
}

// Hosts that play automation send the value with every block, changed or not.
TEST(PluginProcessingTest, TheSameOversamplingWithEveryBlockSoundsAsWhenSentOnce)
{
  constexpr int kBlocks = 24;
  constexpr int kFrames = 512;
  constexpr int kChangeBlock = 12;
  for (int choice = kOversamplingNone; choice <= kOversamplingAuto; ++choice)
  {
    // A later choice of another factor at 48 kHz ("Auto" is 8x there).
    const int later = choice == kOversampling16x || choice == kOversamplingAuto ? kOversamplingNone : choice + 1;
    SCOPED_TRACE("choice " + std::to_string(choice) + ", later " + std::to_string(later));
    const auto render = [&](bool everyBlock, bool change) {
      SettledPlugin target(kOversamplingNone);
      EXPECT_EQ(target.SetUp(kSample64, kFrames), kResultOk);
      EXPECT_EQ(target.component()->setActive(true), kResultOk);
      EXPECT_EQ(target.processor()->setProcessing(true), kResultOk);
      return RenderAutomated(target, kBlocks, kFrames, [&](int block) {
        const int value = change && block >= kChangeBlock ? later : choice;
        const bool sent = everyBlock || block == 0 || (change && block == kChangeBlock);
        return sent ? std::vector<std::pair<ParamID, ParamValue>>{{kParamOversampling, NormalizedOversampling(value)}}
                    : std::vector<std::pair<ParamID, ParamValue>>{};
      });
    };

    EXPECT_EQ(render(true, false), render(false, false)) << "a repeated value rebuilds nothing";
    const std::vector<double> changedOnce = render(false, true);
    EXPECT_EQ(render(true, true), changedOnce) << "a repeated value rebuilds nothing after a change either";

    // The change takes effect at its block: the stream is the unchanged one until then.
    const std::vector<double> unchanged = render(false, false);
    const auto changeStart = static_cast<std::ptrdiff_t>(2 * kChangeBlock * kFrames);
    EXPECT_TRUE(std::equal(unchanged.begin(), unchanged.begin() + changeStart, changedOnce.begin()));
    EXPECT_FALSE(std::equal(unchanged.begin() + changeStart, unchanged.begin() + changeStart + kFrames,
                            changedOnce.begin() + changeStart));
  }
}

// The host compensates the latency the plug-in reports, so the audio its bypass passes
// keeps it: switching the bypass leaves the timing as it was.
TEST(PluginProcessingTest, TheHostsBypassDelaysTheInputByTheReportedLatency)
{
  constexpr int kFrames = 256;
  const struct
  {
    int choice;
    uint32 latency;
  } cases[] = {{kOversamplingNone, 0}, {kOversampling2x, 5}, {kOversampling16x, 5}, {kOversamplingAuto, 5}};
  for (const int32 sampleSize : {kSample64, kSample32})
    for (const auto& c : cases)
    {
      SCOPED_TRACE(std::string(sampleSize == kSample64 ? "64-bit" : "32-bit") + ", choice " + std::to_string(c.choice));
      SettledPlugin target(c.choice);
      ASSERT_EQ(target.SetUp(sampleSize, kFrames), kResultOk);
      ASSERT_EQ(target.component()->setActive(true), kResultOk);
      ASSERT_EQ(target.processor()->setProcessing(true), kResultOk);
      ASSERT_EQ(target.processor()->getLatencySamples(), c.latency);

      // The sine continues over processed, bypassed, processed and bypassed blocks; the
      // bypass comes with the audio of its block, as hosts send it.
      const bool bypassedBlocks[] = {false, false, true, true, false, true};
      std::vector<double> input;
      for (int b = 0; b < static_cast<int>(std::size(bypassedBlocks)); ++b)
      {
        talvik::testing::ProcessBlock doubles(kFrames, 2);
        talvik::testing::FloatProcessBlock floats(kFrames, 2);
        FillSine(doubles, b * kFrames);
        FillSine(floats, b * kFrames);
        Automation bypass{{iplug::IPlugVST3::kBypassParamId, bypassedBlocks[b] ? 1.0 : 0.0}};
        ProcessData& data = sampleSize == kSample64 ? doubles.data : floats.data;
        data.inputParameterChanges = bypass.Changes();
        ASSERT_EQ(target.processor()->process(data), kResultOk);
        for (int n = 0; n < kFrames; ++n)
          input.push_back(sampleSize == kSample64 ? doubles.inputs[0][static_cast<size_t>(n)]
                                                  : floats.inputs[0][static_cast<size_t>(n)]);
        if (!bypassedBlocks[b])
          continue;
        for (int channel = 0; channel < 2; ++channel)
          for (int n = 0; n < kFrames; ++n)
          {
            const auto delayed = static_cast<ptrdiff_t>(b * kFrames + n) - static_cast<ptrdiff_t>(c.latency);
            const double expected = input[static_cast<size_t>(delayed)];
            const double output = sampleSize == kSample64 ? doubles.outputs[static_cast<size_t>(channel)][static_cast<size_t>(n)]
                                                          : floats.outputs[static_cast<size_t>(channel)][static_cast<size_t>(n)];
            ASSERT_EQ(output, expected) << "block " << b << ", channel " << channel << ", frame " << n;
          }
      }
      EXPECT_EQ(target.processor()->getLatencySamples(), c.latency);
    }
}

TEST(PluginProcessingTest, SetUpsBeyondTheLimitsAreRefusedAndTheNextSetUpProcessesNormally)
{
  SettledPlugin target;
  ASSERT_EQ(target.SetUp(kSample64, 512), kResultOk);
  EXPECT_EQ(target.SetUp(kSample64, 1 << 26), kInvalidArgument);
  EXPECT_EQ(target.SetUp(kSample64, 4096, 2147483647.0), kInvalidArgument);
  EXPECT_EQ(target.plugin->GetBlockSize(), 512);
  EXPECT_EQ(target.plugin->GetSampleRate(), 48000.0);

  ASSERT_EQ(target.SetUp(kSample64, 4096), kResultOk);
  SettledPlugin reference;
  ASSERT_EQ(reference.SetUp(kSample64, 4096), kResultOk);
  EXPECT_EQ(Render<double>(target, 2, 4096), Render<double>(reference, 2, 4096));
}

TEST(PluginProcessingTest, ASetUpThatRunsOutOfMemoryKeepsThePreviousOneWorking)
{
  SettledPlugin target;
  ASSERT_EQ(target.SetUp(kSample64, 4096), kResultOk);

  // The oversampler's buffers for the largest block: every channel at 16 times the
  // block, in and out.
  const size_t frames = iplug::kMaxBlockFrames;
  const size_t oversamplerBytes = frames * 16 * 4 * sizeof(double);
  talvik::testing::FailNextAllocationOfSize(oversamplerBytes);
  EXPECT_EQ(target.SetUp(kSample64, iplug::kMaxBlockFrames), kOutOfMemory);
  EXPECT_FALSE(talvik::testing::AllocationFailureArmed()) << "the failure was not reached";
  EXPECT_EQ(target.plugin->GetBlockSize(), 4096);

  SettledPlugin reference;
  ASSERT_EQ(reference.SetUp(kSample64, 4096), kResultOk);
  EXPECT_EQ(Render<double>(target, 2, 4096), Render<double>(reference, 2, 4096));
  EXPECT_EQ(target.processor()->getLatencySamples(), iplug::BlockOversampler::kOversampledLatency);
}

} // namespace
