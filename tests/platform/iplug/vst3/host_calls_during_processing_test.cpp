// A host's user-interface thread saving and restoring the state (with other "Oversampling"
// choices), switching processing and activation, setting processing up again and
// arranging the buses, while its audio thread keeps calling process; and set-up calls on
// several threads at once. Run under ThreadSanitizer as well; repeat it (--gtest_repeat)
// for a longer run.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/platform/iplug/vst3/hosted_talvik.h"
#include "tests/platform/iplug/vst3/process_block.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::HostedTalvik;

constexpr int kRounds = 12;
constexpr int kFrames = 32;

// The host's audio thread: blocks of a sine until told to stop, now and then with
// automation of "Oversampling"; counts blocks and samples that are not finite.
class AudioThread
{
public:
  explicit AudioThread(HostedTalvik& hosted) : mHosted(hosted), mThread([this] { Run(); }) {}
  ~AudioThread() { Stop(); }

  void Stop()
  {
    mStop = true;
    if (mThread.joinable())
      mThread.join();
  }
  // Waits for the audio thread to finish one more block.
  void AwaitNextBlock() const
  {
    const int seen = mBlocks.load();
    while (mBlocks.load() == seen)
      std::this_thread::yield();
  }
  int Blocks() const { return mBlocks.load(); }
  int NonFiniteSamples() const { return mNonFinite.load(); }
  int FailedCalls() const { return mFailedCalls.load(); }

private:
  void Run()
  {
    talvik::testing::ProcessBlock block(kFrames, 2);
    ParameterChanges automation(1, 1);
    for (int n = 0; !mStop; ++n)
    {
      for (auto& channel : block.inputs)
        for (int i = 0; i < kFrames; ++i)
          channel[static_cast<size_t>(i)] = 0.5 * std::sin(0.05 * (n * kFrames + i));
      automation.clearQueue();
      if (n % 5 == 4)
      {
        int32 index = 0;
        automation.addParameterData(kParamOversampling, index)->addPoint(0, (n / 5 % 6) / 5.0, index);
      }
      block.data.inputParameterChanges = &automation;
      if (mHosted.processor()->process(block.data) != kResultOk)
        ++mFailedCalls;
      for (const auto& channel : block.outputs)
        for (double sample : channel)
          if (!std::isfinite(sample))
            ++mNonFinite;
      ++mBlocks;
    }
  }

  HostedTalvik& mHosted;
  std::atomic<bool> mStop{false};
  std::atomic<int> mBlocks{0};
  std::atomic<int> mNonFinite{0};
  std::atomic<int> mFailedCalls{0};
  std::thread mThread;
};

TEST(HostCallsDuringProcessingTest, StateAndProcessingCallsBesideARunningAudioThreadLeaveItWorking)
{
  std::vector<std::vector<uint8>> states;
  {
    HostedTalvik source;
    source.plugin->GetParam(kParamDist)->Set(0.7);
    for (const int choice : {kOversamplingNone, kOversampling2x, kOversampling16x, kOversamplingAuto})
    {
      source.plugin->GetParam(kParamOversampling)->Set(choice);
      states.push_back(source.SaveState());
    }
  }
  HostedTalvik hosted;
  ProcessSetup setups[] = {{kRealtime, kSample64, 256, 48000.0}, {kRealtime, kSample64, 512, 44100.0}};
  ASSERT_EQ(hosted.processor()->setupProcessing(setups[0]), kResultOk);
  ASSERT_EQ(hosted.component()->setActive(true), kResultOk);
  ASSERT_EQ(hosted.processor()->setProcessing(true), kResultOk);
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  SpeakerArrangement mono = SpeakerArr::kMono;

  AudioThread audio(hosted);
  for (int round = 0; round < kRounds; ++round)
  {
    const std::vector<uint8> saved = hosted.SaveState();
    EXPECT_GT(saved.size(), 8u);
    MemoryStream stream(states[static_cast<size_t>(round % 4)]);
    EXPECT_EQ(hosted.component()->setState(&stream), kResultOk);
    audio.AwaitNextBlock();
    EXPECT_EQ(hosted.processor()->setProcessing(false), kResultOk);
    EXPECT_EQ(hosted.processor()->setProcessing(true), kResultOk);
    EXPECT_EQ(hosted.component()->setActive(false), kResultOk);
    if (round % 3 == 2)
    {
      SpeakerArrangement& arrangement = round % 2 == 0 ? mono : stereo;
      EXPECT_EQ(hosted.processor()->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultTrue);
    }
    EXPECT_EQ(hosted.processor()->setupProcessing(setups[round % 2]), kResultOk);
    EXPECT_EQ(hosted.component()->setActive(true), kResultOk);
    EXPECT_EQ(hosted.controller()->setParamNormalized(kParamOversampling, (round % 6) / 5.0), kResultOk);
    hosted.plugin->OnTimerTick();
    hosted.view.scripts.clear();
    audio.AwaitNextBlock();
  }
  audio.Stop();

  EXPECT_GE(audio.Blocks(), 2 * kRounds);
  EXPECT_EQ(audio.NonFiniteSamples(), 0);
  EXPECT_EQ(audio.FailedCalls(), 0);
  // Processing goes on as set up last.
  talvik::testing::ProcessBlock block(kFrames, 2);
  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  EXPECT_EQ(hosted.plugin->GetSampleRate(), setups[(kRounds - 1) % 2].sampleRate);
}

// Hosts may switch processing on the audio thread while their user-interface thread sets
// processing up, activates or arranges the buses: the calls take turns.
TEST(HostCallsDuringProcessingTest, SetUpCallsOnSeveralThreadsAtOnceTakeTurns)
{
  HostedTalvik hosted;
  // Set-ups far apart, so that each one resizes what the blocks use.
  ProcessSetup setups[] = {{kRealtime, kSample64, 32, 48000.0}, {kRealtime, kSample64, 8192, 96000.0}};
  ASSERT_EQ(hosted.processor()->setupProcessing(setups[0]), kResultOk);
  ASSERT_EQ(hosted.component()->setActive(true), kResultOk);
  ASSERT_EQ(hosted.processor()->setProcessing(true), kResultOk);

  constexpr int kCalls = 300;
  std::atomic<int> failedCalls{0};
  const auto expectOk = [&failedCalls](tresult result) {
    if (result != kResultOk && result != kResultTrue)
      ++failedCalls;
  };
  // The callers start together, so that their calls meet.
  std::atomic<int> waiting{4};
  const auto startTogether = [&waiting] {
    --waiting;
    while (waiting.load() > 0)
      std::this_thread::yield();
  };
  AudioThread audio(hosted);
  std::thread switching([&] {
    startTogether();
    for (int n = 0; n < kCalls; ++n)
    {
      expectOk(hosted.processor()->setProcessing(false));
      expectOk(hosted.processor()->setProcessing(true));
    }
  });
  std::thread settingUp([&] {
    startTogether();
    for (int n = 0; n < kCalls; ++n)
      expectOk(hosted.processor()->setupProcessing(setups[n % 2]));
  });
  std::thread arranging([&] {
    startTogether();
    SpeakerArrangement arrangements[] = {SpeakerArr::kMono, SpeakerArr::kStereo};
    for (int n = 0; n < kCalls; ++n)
    {
      SpeakerArrangement& arrangement = arrangements[n % 2];
      expectOk(hosted.processor()->setBusArrangements(&arrangement, 1, &arrangement, 1));
      expectOk(hosted.component()->setActive(n % 2 == 0));
    }
  });
  // Each new "Oversampling" choice makes the next set-up call rebuild in full.
  std::thread editing([&] {
    startTogether();
    for (int n = 0; n < kCalls; ++n)
      expectOk(hosted.controller()->setParamNormalized(kParamOversampling, (n % 6) / 5.0));
  });
  switching.join();
  settingUp.join();
  arranging.join();
  editing.join();
  audio.AwaitNextBlock();
  audio.Stop();

  EXPECT_EQ(failedCalls.load(), 0);
  EXPECT_EQ(audio.NonFiniteSamples(), 0);
  EXPECT_EQ(audio.FailedCalls(), 0);
  // Processing goes on as set up last, in stereo as arranged last.
  talvik::testing::ProcessBlock block(kFrames, 2);
  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  EXPECT_EQ(hosted.plugin->GetSampleRate(), setups[(kCalls - 1) % 2].sampleRate);
  EXPECT_EQ(hosted.plugin->PreparedSampleRate(), 96000);
  EXPECT_EQ(hosted.plugin->ActiveChannelCount(), 2);
}

} // namespace
