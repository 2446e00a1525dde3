/*
 * Tests the VST 3 wrapper's processing path by driving a hosted HookRecordingPlugin the way a host
 * would. The fixture configures processing, queues host automation in one shared ParameterChanges,
 * and passes ProcessBlocks to process(). Each test then checks the hooks the plug-in recorded, its
 * parameter values, the output buffers and the scripts sent to the view. Configuring processing
 * records a reset hook of its own, so tests that care only about process() clear the hooks first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/iplug/processing_limits.h"
#include "platform/vst3_sdk/parameter_changes.h"
#include "tests/platform/iplug/vst3/hook_recording_plugin.h"
#include "tests/platform/iplug/vst3/hosted_instance.h"
#include "tests/platform/iplug/vst3/process_block.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::HookRecordingPlugin;
using Hook = HookRecordingPlugin::Hook;

class WrapperProcessingTest : public ::testing::Test
{
protected:
  tresult SetUpProcessing(int32 maxBlock, double rate)
  {
    // The fields are process mode, sample size, largest block and rate; this helper always asks
    // for realtime 64-bit processing.
    ProcessSetup setup{kRealtime, kSample64, maxBlock, rate};
    return hosted.processor()->setupProcessing(setup);
  }

  // Queues a change point as the host's automation would.
  void AddPoint(ParamID id, int32 offset, ParamValue value)
  {
    int32 index = 0;
    // index is an out-parameter for both calls, and the point's own index is not used. Points for
    // the same id go into the queue that id already has, so several AddPoint calls can build one
    // parameter's automation.
    changes.addParameterData(id, index)->addPoint(offset, value, index);
  }

  talvik::testing::HostedInstance<HookRecordingPlugin> hosted{new HookRecordingPlugin, "Test Host"};
  // Members are initialized in declaration order, so this reference has to stay below hosted,
  // which owns the pointer it reads.
  HookRecordingPlugin& plugin = *hosted.plugin;
  // One queue set shared by AddPoint and any block whose inputParameterChanges points at it; tests
  // with several cases clear it between them.
  ParameterChanges changes{8, 8};
};

TEST_F(WrapperProcessingTest, ProcessingSetUpTakesTheRateAndLargestBlockThenResets)
{
  ASSERT_EQ(SetUpProcessing(256, 96000.0), kResultOk);
  ASSERT_EQ(plugin.hooks.size(), 1u);
  EXPECT_EQ(plugin.hooks[0].kind, Hook::kReset);
  EXPECT_EQ(plugin.hooks[0].sampleRate, 96000.0);
  EXPECT_EQ(plugin.hooks[0].blockSize, 256);
  EXPECT_EQ(plugin.GetSampleRate(), 96000.0);
  EXPECT_EQ(plugin.GetBlockSize(), 256);
}

TEST_F(WrapperProcessingTest, ASetUpItCannotProcessIsRefusedWithoutAReset)
{
  struct Case
  {
    const char* what;
    ProcessSetup setup;
  };
  // Each case breaks one field just past a bound, or gives NaN or infinity, which no range
  // comparison accepts.
  const Case cases[] = {
    {"an unknown sample size", {kRealtime, 2, 256, 48000.0}},
    {"an unknown process mode", {3, kSample32, 256, 48000.0}},
    {"no frames", {kRealtime, kSample64, 0, 48000.0}},
    {"2^26 frames", {kRealtime, kSample32, 1 << 26, 48000.0}},
    {"one frame beyond the largest block", {kRealtime, kSample32, iplug::kMaxBlockFrames + 1, 48000.0}},
    {"no rate", {kRealtime, kSample64, 256, 0.0}},
    {"a rate below 1 Hz", {kRealtime, kSample64, 256, 0.5}},
    {"2^31 - 1 Hz", {kRealtime, kSample64, 256, 2147483647.0}},
    {"a rate beyond the highest", {kRealtime, kSample64, 256, std::nextafter(iplug::kMaxSampleRate, 1e9)}},
    {"rate not a number", {kRealtime, kSample64, 256, std::numeric_limits<double>::quiet_NaN()}},
    {"endless rate", {kRealtime, kSample64, 256, std::numeric_limits<double>::infinity()}},
  };
  for (Case c : cases)
    EXPECT_EQ(hosted.processor()->setupProcessing(c.setup), kInvalidArgument) << c.what;
  // A refused set-up must reset nothing.
  EXPECT_TRUE(plugin.hooks.empty());
  // 512 is the block size before any successful set-up, so refusals leave the earlier value in
  // place.
  EXPECT_EQ(plugin.GetBlockSize(), 512);
}

// The limits are inclusive: a one-frame block at the lowest rate and the largest block at the
// highest rate are both accepted.
TEST_F(WrapperProcessingTest, BothSampleSizesAndEveryModeWithinTheLimitsAreTaken)
{
  EXPECT_EQ(hosted.processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(hosted.processor()->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(hosted.processor()->canProcessSampleSize(2), kResultFalse);
  const ProcessSetup setups[] = {
    {kRealtime, kSample32, 1, iplug::kMinSampleRate},
    {kPrefetch, kSample64, iplug::kMaxBlockFrames, iplug::kMaxSampleRate},
    {kOffline, kSample32, 4096, 44100.0},
  };
  for (ProcessSetup setup : setups)
    EXPECT_EQ(hosted.processor()->setupProcessing(setup), kResultOk) << setup.maxSamplesPerBlock;
}

TEST_F(WrapperProcessingTest, SwitchingProcessingOffResetsAndSwitchingItOnDoesNot)
{
  hosted.processor()->setProcessing(true);
  EXPECT_TRUE(plugin.hooks.empty());
  hosted.processor()->setProcessing(false);
  // Switching processing on records nothing; switching it off records exactly one reset.
  EXPECT_EQ(plugin.Kinds(), std::vector<Hook::Kind>{Hook::kReset});
}

// The page hears of automation only from the user-interface timer's tick, never from
// inside the process call.
TEST_F(WrapperProcessingTest, AutomationReachesThePluginBeforeTheBlockAndThePageAtTheTick)
{
  SetUpProcessing(64, 48000.0);
  // Drops the reset that set-up recorded, so only process() is observed.
  plugin.hooks.clear();
  AddPoint(HookRecordingPlugin::kGain, 0, 0.1);
  AddPoint(HookRecordingPlugin::kGain, 40, 0.7);
  // Queued after the point at 40, yet the expectations below still treat offset 40 with 0.7 as the
  // gain's last point.
  AddPoint(HookRecordingPlugin::kGain, 17, 0.3);
  AddPoint(HookRecordingPlugin::kMode, 5, 1.0);
  talvik::testing::ProcessBlock block(64, 2);
  block.data.inputParameterChanges = &changes;

  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);

  // One change hook per parameter rather than per point, and both arrive before the block hook.
  ASSERT_EQ(plugin.hooks.size(), 3u);
  EXPECT_EQ(plugin.hooks[0].kind, Hook::kParameterChange);
  EXPECT_EQ(plugin.hooks[0].paramIdx, HookRecordingPlugin::kGain);
  EXPECT_EQ(plugin.hooks[0].source, iplug::EParamSource::kHost);
  EXPECT_EQ(plugin.hooks[0].sampleOffset, 40);  // the last point's
  EXPECT_EQ(plugin.hooks[1].paramIdx, HookRecordingPlugin::kMode);
  EXPECT_EQ(plugin.hooks[1].sampleOffset, 5);
  EXPECT_EQ(plugin.hooks[2].kind, Hook::kBlock);

  // 7.0 is the plain value the plug-in gives for the gain's last normalized point, 0.7; the mode
  // reads 2.0 for normalized 1.0.
  EXPECT_DOUBLE_EQ(plugin.GetParam(HookRecordingPlugin::kGain)->Value(), 7.0);
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kMode)->Value(), 2.0);
  // process() wrote nothing to the page; the scripts only appear after the tick.
  EXPECT_TRUE(hosted.view.scripts.empty());
  plugin.OnUserInterfaceTimerTick();
  // One script per changed parameter, carrying the last normalized value formatted with six
  // decimals.
  EXPECT_EQ(hosted.view.scripts, (std::vector<std::string>{"SPVFD(0, 0.700000)", "SPVFD(1, 1.000000)"}));
}

TEST_F(WrapperProcessingTest, ACallWithoutFramesDeliversOnlyTheChanges)
{
  AddPoint(HookRecordingPlugin::kSwitch, 0, 1.0);
  // A default ProcessData has no frames and no buffers, so only the parameter queue is handed
  // over.
  ProcessData data;
  data.inputParameterChanges = &changes;
  ASSERT_EQ(hosted.processor()->process(data), kResultOk);
  EXPECT_EQ(plugin.Kinds(), std::vector<Hook::Kind>{Hook::kParameterChange});
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kSwitch)->Value(), 1.0);
}

TEST_F(WrapperProcessingTest, ChangesThatAreNotValuesOfKnownParametersAreIgnored)
{
  AddPoint(HookRecordingPlugin::kGain, 0, std::numeric_limits<double>::quiet_NaN());
  AddPoint(HookRecordingPlugin::kMode, 0, std::numeric_limits<double>::infinity());
  // kParameterCount is one past the last parameter index and 12345 is not a parameter at all.
  AddPoint(HookRecordingPlugin::kParameterCount, 0, 1.0);
  AddPoint(12345, 0, 1.0);
  int32 index = 0;
  changes.addParameterData(HookRecordingPlugin::kSwitch, index);  // a queue without points
  ProcessData data;
  data.inputParameterChanges = &changes;

  ASSERT_EQ(hosted.processor()->process(data), kResultOk);
  EXPECT_TRUE(plugin.hooks.empty());
  // 5.0 and 0.0 are the values these parameters held before the call, so the NaN and infinity
  // points changed nothing.
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kGain)->Value(), 5.0);
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kMode)->Value(), 0.0);
  EXPECT_TRUE(hosted.view.scripts.empty());
}

TEST_F(WrapperProcessingTest, HostBypassPassesTheAudioThroughWithoutProcessing)
{
  SetUpProcessing(64, 48000.0);
  struct Case
  {
    ParamValue bypass;
    bool passesThrough;
  };
  // 0.5 does not bypass but 0.51 does, so the switch turns on only above one half.
  for (Case c : {Case{1.0, true}, Case{0.5, false}, Case{0.51, true}, Case{0.0, false}})
  {
    plugin.hooks.clear();
    // Without this, earlier cases' points would remain in the queue.
    changes.clearQueue();
    // The point sits at frame 3, yet the checks below expect the bypass state across all 64
    // frames.
    AddPoint(iplug::IPlugVST3::kBypassParamId, 3, c.bypass);
    talvik::testing::ProcessBlock block(64, 2);
    block.data.inputParameterChanges = &changes;

    ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
    EXPECT_EQ(plugin.IsHostBypassed(), c.passesThrough) << c.bypass;
    // The wrapper's bypass is no parameter of the plug-in: no hook, nothing to the page.
    EXPECT_EQ(plugin.hooks.empty(), c.passesThrough) << c.bypass;
    for (size_t ch = 0; ch < 2; ++ch)
      for (size_t n = 0; n < 64; ++n)
        ASSERT_EQ(block.outputs[ch][n], (c.passesThrough ? 1.0 : 2.0) * block.inputs[ch][n]) << c.bypass;
  }
  EXPECT_TRUE(hosted.view.scripts.empty());
}

TEST_F(WrapperProcessingTest, HostBypassInPlaceLeavesTheBuffersAsTheyAre)
{
  AddPoint(iplug::IPlugVST3::kBypassParamId, 0, 1.0);
  talvik::testing::ProcessBlock block(32, 2);
  // Output channels now share the input's buffers, so processing happens in place.
  block.outputBus.channelBuffers64 = block.inputPointers.data();
  block.data.inputParameterChanges = &changes;
  const auto before = block.inputs;

  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  EXPECT_EQ(block.inputs, before);
}

TEST_F(WrapperProcessingTest, ABlockLongerThanTheLargestIsProcessedInSlices)
{
  SetUpProcessing(64, 44100.0);
  plugin.hooks.clear();
  talvik::testing::ProcessBlock block(150, 2);

  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  std::vector<int> frames;
  for (const Hook& hook : plugin.hooks)
    frames.push_back(hook.frames);
  // With a largest block of 64, 150 frames are split into 64 + 64 + 22.
  EXPECT_EQ(frames, (std::vector<int>{64, 64, 22}));
  for (size_t ch = 0; ch < 2; ++ch)
    for (size_t n = 0; n < 150; ++n)
      ASSERT_EQ(block.outputs[ch][n], 2.0 * block.inputs[ch][n]);
  // Sliced output is not reported as silent.
  EXPECT_EQ(block.outputBus.silenceFlags, 0u);
}

TEST_F(WrapperProcessingTest, BuffersThatDoNotCarryTheConnectedChannelsAreRefused)
{
  struct Case
  {
    const char* what;
    void (*spoil)(talvik::testing::ProcessBlock&);
  };
  const Case cases[] = {
    {"one input channel for two", [](talvik::testing::ProcessBlock& b) { b.inputBus.numChannels = 1; }},
    {"one output channel for two", [](talvik::testing::ProcessBlock& b) { b.outputBus.numChannels = 1; }},
    {"a missing channel buffer", [](talvik::testing::ProcessBlock& b) { b.outputPointers[1] = nullptr; }},
    {"no buffer list", [](talvik::testing::ProcessBlock& b) { b.inputBus.channelBuffers64 = nullptr; }},
    {"no output bus", [](talvik::testing::ProcessBlock& b) { b.data.numOutputs = 0; }},
    {"an unknown sample size", [](talvik::testing::ProcessBlock& b) { b.data.symbolicSampleSize = 2; }},
  };
  for (const Case& c : cases)
  {
    talvik::testing::ProcessBlock block(16, 2);
    // Each case spoils exactly one thing in a fresh 16-frame, two-channel block.
    c.spoil(block);
    EXPECT_EQ(hosted.processor()->process(block.data), kInvalidArgument) << c.what;
    // The refused call left the output untouched: it still holds -99.0.
    EXPECT_EQ(block.outputs[0][0], -99.0) << c.what;
  }
  EXPECT_TRUE(plugin.hooks.empty());
}

TEST_F(WrapperProcessingTest, MonoProcessesTheOneChannel)
{
  SpeakerArrangement mono = SpeakerArr::kMono;
  SpeakerArrangement monoOut = SpeakerArr::kMono;
  // Switching both buses to mono is what makes a one-channel block acceptable.
  ASSERT_EQ(hosted.processor()->setBusArrangements(&mono, 1, &monoOut, 1), kResultTrue);
  talvik::testing::ProcessBlock block(16, 1);
  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  EXPECT_EQ(block.outputs[0][15], 2.0 * block.inputs[0][15]);
}

} // namespace
