/*
 * Checks across threads that automation reaches the page only from the user-interface tick. One
 * thread processes 3000 blocks, each carrying gain automation and every third carrying mode
 * automation. Meanwhile a second thread ticks the timer until processing ends, then ticks once
 * more. ThreadNotingView records each script together with its calling thread. The test requires
 * that every script came from the ticking thread and that each parameter's last script shows its
 * final value.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3_sdk/parameter_changes.h"
#include "tests/platform/iplug/vst3/hook_recording_plugin.h"
#include "tests/platform/iplug/vst3/hosted_instance.h"
#include "tests/platform/iplug/vst3/process_block.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::HookRecordingPlugin;

// A view that notes the thread of every call it gets.
class ThreadNotingView : public iplug::IWebView
{
public:
  void LoadPageText(const std::string&) override {}
  void EvaluateJavaScript(const std::string& script) override
  {
    scripts.push_back(script);
    // Scripts and threads are appended as pairs, so the same index refers to the same call.
    threads.push_back(std::this_thread::get_id());
  }

  std::vector<std::string> scripts;
  std::vector<std::thread::id> threads;
};

std::string PageValue(int paramIdx, double normalized)
{
  char text[64];
  // Matches the wrapper's script format; for example, PageValue(0, 0.7) gives "SPVFD(0,
  // 0.700000)".
  std::snprintf(text, sizeof text, "SPVFD(%i, %f)", paramIdx, normalized);
  return text;
}

// One thread processes blocks with automation while the user-interface thread ticks: the
// view hears only from the ticking thread, and after the last tick it shows every final value.
TEST(VST3PageAutomationTest, AutomationDuringProcessingReachesThePageOnlyFromTheTick)
{
  constexpr int kBlocks = 3000;
  talvik::testing::HostedInstance<HookRecordingPlugin> hosted{new HookRecordingPlugin, "Test Host"};
  HookRecordingPlugin& plugin = *hosted.plugin;
  ThreadNotingView view;
  plugin.AttachWebView(&view);
  ProcessSetup setup{kRealtime, kSample64, 64, 48000.0};
  ASSERT_EQ(hosted.processor()->setupProcessing(setup), kResultOk);
  hosted.processor()->setProcessing(true);

  std::atomic<bool> processingDone{false};
  std::thread audio([&] {
    ParameterChanges changes{8, 8};
    talvik::testing::ProcessBlock block(64, 2);
    block.data.inputParameterChanges = &changes;
    for (int i = 0; i < kBlocks; ++i)
    {
      changes.clearQueue();
      int32 index = 0;
      // A gain point at frame i % 64 of the 64-frame block, with a value stepping through 0.00 to
      // 1.00.
      changes.addParameterData(HookRecordingPlugin::kGain, index)->addPoint(i % 64, (i % 101) / 100.0, index);
      // Every third block also sets the mode to one of 0, 0.25, 0.5, 0.75 or 1.
      if (i % 3 == 0)
        changes.addParameterData(HookRecordingPlugin::kMode, index)->addPoint(0, (i % 5) / 4.0, index);
      hosted.processor()->process(block.data);
    }
    processingDone = true;
  });
  std::thread userInterface([&] {
    while (!processingDone)
      plugin.OnUserInterfaceTimerTick();
    // This last tick carries any values from the final blocks that arrived after the previous
    // tick.
    plugin.OnUserInterfaceTimerTick();
  });
  const std::thread::id userInterfaceThread = userInterface.get_id();
  audio.join();
  userInterface.join();

  ASSERT_FALSE(view.scripts.empty());
  for (const std::thread::id thread : view.threads)
    ASSERT_EQ(thread, userInterfaceThread);
  std::map<int, std::string> lastShown;
  for (const std::string& script : view.scripts)
  {
    int paramIdx = -1;
    ASSERT_EQ(std::sscanf(script.c_str(), "SPVFD(%i,", &paramIdx), 1) << script;
    // Only each parameter's most recent script is kept.
    lastShown[paramIdx] = script;
  }
  // The last block, i = 2999, gives 2999 % 101 = 70, so the gain's final page value is 0.70.
  EXPECT_EQ(lastShown[HookRecordingPlugin::kGain], PageValue(0, ((kBlocks - 1) % 101) / 100.0));
  // The expected mode value is read back from the plug-in's own normalized value rather than
  // recomputed from the points.
  EXPECT_EQ(lastShown[HookRecordingPlugin::kMode], PageValue(1, plugin.GetParam(HookRecordingPlugin::kMode)->GetNormalized()));
}

} // namespace
