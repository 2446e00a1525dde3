// The plug-in window as a VST 3 host sees it, without a display: which views the edit
// controller makes, their sizes and limits, the page's resize requests through the
// host's frame, the user-interface timer on the frame's run loop, and calls that meet
// memory running out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/iplug/editor_window.h"
#include "platform/iplug/glib_main_context_timer.h"
#include "platform/iplug/vst3/editor_view_access.h"
#include "platform/iplug/vst3/iplug_vst3_view.h"
#include "platform/iplug/vst3/page_bridge_access.h"
#include "platform/vst3_sdk/iplug_view.h"
#include "platform/vst3_sdk/linux_run_loop.h"
#include "tests/platform/iplug/vst3/hosted_talvik.h"
#include "testing/allocation_seam.h"
#include "testing/glib_loop.h"

namespace
{

using namespace Steinberg;
using namespace std::chrono_literals;
using talvik::testing::NothingHappensWithin;
using talvik::testing::RunMainLoopUntil;

// The host's side of the window: takes every size the plug-in asks for, as hosts do, and
// may offer its run loop, whose one timer the test ticks by hand.
class RecordingFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
  explicit RecordingFrame(bool offersRunLoop = true) : mOffersRunLoop(offersRunLoop) {}

  tresult queryInterface(FIDString interfaceId, void** obj) override
  {
    if (SameId(interfaceId, IPlugFrame::iid.data()) || SameId(interfaceId, FUnknown::iid.data()))
      *obj = static_cast<IPlugFrame*>(this);
    else if (mOffersRunLoop && SameId(interfaceId, Linux::IRunLoop::iid.data()))
      *obj = static_cast<Linux::IRunLoop*>(this);
    else
    {
      *obj = nullptr;
      return kNoInterface;
    }
    ++references;
    return kResultOk;
  }
  uint32 addRef() override { return ++references; }
  uint32 release() override { return --references; }

  tresult resizeView(IPlugView* view, ViewRect* newSize) override
  {
    requests.push_back({newSize->getWidth(), newSize->getHeight()});
    return view->onSize(newSize);
  }

  tresult registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kNotImplemented; }
  tresult unregisterEventHandler(Linux::IEventHandler*) override { return kNotImplemented; }
  tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
  {
    timer = handler;
    period = milliseconds;
    return kResultOk;
  }
  tresult unregisterTimer(Linux::ITimerHandler* handler) override
  {
    if (handler != timer)
      return kInvalidArgument;
    timer = nullptr;
    return kResultOk;
  }

  struct Size
  {
    int width;
    int height;
    bool operator==(const Size&) const = default;
  };
  std::vector<Size> requests;
  Linux::ITimerHandler* timer = nullptr;
  Linux::TimerInterval period = 0;
  int references = 0;

private:
  bool mOffersRunLoop;
};

class PluginViewTest : public ::testing::Test
{
protected:
  IPlugView* MakeView()
  {
    IPlugView* view = hosted.controller()->createView(Vst::kEditorViewType);
    EXPECT_NE(view, nullptr);
    return view;
  }

  ViewRect Size(IPlugView& view)
  {
    ViewRect size{-1, -1, -1, -1};
    EXPECT_EQ(view.getSize(&size), kResultOk);
    return size;
  }

  std::vector<int32>& Restarts() { return hosted.handler.restartFlags; }

  // A new latency that came with the audio, of which the host hears only from a tick:
  // "Oversampling" between None and 2x, stored as automation stores it.
  void ChangeLatencyWithTheAudio()
  {
    const bool oversampling = hosted.processor()->getLatencySamples() > 0;
    hosted.plugin->GetParam(kParamOversampling)->Set(oversampling ? kOversamplingNone : kOversampling2x);
  }

  talvik::testing::HostedTalvik hosted;
};

TEST_F(PluginViewTest, OneEditorViewAtATimeAndOnlyForTheEditorName)
{
  Vst::IEditController& controller = *hosted.controller();
  EXPECT_EQ(controller.createView(nullptr), nullptr);
  EXPECT_EQ(controller.createView("editor2"), nullptr);
  EXPECT_EQ(controller.createView(""), nullptr);

  IPlugView* view = MakeView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(controller.createView(Vst::kEditorViewType), nullptr) << "a second window while one exists";

  IPlugView* same = QueryInterface<IPlugView>(view);
  EXPECT_EQ(same, view);
  iplug::IEditorViewAccess* access = QueryInterface<iplug::IEditorViewAccess>(view);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->pageLoads(), 0u);
  access->runPageScript("IPlugSendMsg({})");  // no window: dropped
  access->release();
  same->release();
  EXPECT_EQ(view->release(), 0u);

  IPlugView* next = MakeView();
  ASSERT_NE(next, nullptr);
  next->release();
}

TEST_F(PluginViewTest, TheViewHoldsItsPlugInUntilItGoes)
{
  IPlugView* view = MakeView();
  // The host's own reference and the view's.
  EXPECT_EQ(hosted.plugin->addRef(), 3u);
  hosted.plugin->release();
  view->release();
  EXPECT_EQ(hosted.plugin->addRef(), 2u);
  hosted.plugin->release();
}

TEST_F(PluginViewTest, TheViewEmbedsInAnX11WindowOnly)
{
  IPlugView* view = MakeView();
  struct Case
  {
    const char* type;
    tresult supported;
  };
  for (Case c : {Case{"X11EmbedWindowID", kResultTrue}, Case{"HWND", kResultFalse}, Case{"NSView", kResultFalse},
                 Case{"x11embedwindowid", kResultFalse}, Case{"", kResultFalse}, Case{nullptr, kResultFalse}})
    EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.supported) << (c.type ? c.type : "null");

  EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), "HWND"), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
  // This program has no editor library beside it: the window stays shut.
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(PluginViewTest, SizesKeepToTheConfiguredLimitsAndTheHostMayNotResize)
{
  IPlugView* view = MakeView();
  const ViewRect size = Size(*view);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.getWidth(), 600);
  EXPECT_EQ(size.getHeight(), 600);
  EXPECT_EQ(view->canResize(), kResultFalse);

  struct Case
  {
    ViewRect asked;
    ViewRect allowed;
  };
  const Case cases[] = {
    {{0, 0, 700, 300}, {0, 0, 700, 300}},       {{0, 0, 100, 199}, {0, 0, 200, 200}},
    {{0, 0, 200, 1800}, {0, 0, 200, 1800}},     {{0, 0, 1801, 5000}, {0, 0, 1800, 1800}},
    {{10, 20, 50, 2000}, {10, 20, 210, 1820}},  {{0, 0, -40, 0}, {0, 0, 200, 200}},
  };
  for (const Case& c : cases)
  {
    ViewRect rect = c.asked;
    EXPECT_EQ(view->checkSizeConstraint(&rect), kResultTrue);
    EXPECT_EQ(rect.left, c.allowed.left);
    EXPECT_EQ(rect.top, c.allowed.top);
    EXPECT_EQ(rect.right, c.allowed.right) << c.asked.right;
    EXPECT_EQ(rect.bottom, c.allowed.bottom) << c.asked.bottom;
  }
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  view->release();
}

TEST_F(PluginViewTest, ThePagesSizeGoesToTheFrameWithinTheLimitsAndTheHostsBack)
{
  RecordingFrame frame;
  IPlugView* view = MakeView();
  ASSERT_EQ(view->setFrame(&frame), kResultOk);

  hosted.plugin->ResizeEditorFromPage(2000, 150);
  EXPECT_EQ(frame.requests, (std::vector<RecordingFrame::Size>{{1800, 200}}));
  EXPECT_EQ(Size(*view).getWidth(), 1800);
  EXPECT_EQ(Size(*view).getHeight(), 200);

  // The host resizes on its own; the page's next request goes to the frame again.
  ViewRect hostSize{0, 0, 800, 640};
  EXPECT_EQ(view->onSize(&hostSize), kResultOk);
  EXPECT_EQ(Size(*view).getWidth(), 800);
  EXPECT_EQ(hosted.plugin->GetEditorHeight(), 640);
  ViewRect empty{0, 0, 0, 10};
  EXPECT_EQ(view->onSize(&empty), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  hosted.plugin->ResizeEditorFromPage(300, 300);
  EXPECT_EQ(frame.requests.size(), 2u);

  // Without a frame the size is kept for the next window.
  view->setFrame(nullptr);
  hosted.plugin->ResizeEditorFromPage(420, 380);
  EXPECT_EQ(frame.requests.size(), 2u);
  view->release();
  IPlugView* next = MakeView();
  EXPECT_EQ(Size(*next).getWidth(), 420);
  EXPECT_EQ(Size(*next).getHeight(), 380);
  next->release();
}

// Each opening takes the size the editor had when the last one closed, so requests and
// openings in turn keep every window within 200..1800 pixels, never smaller and smaller.
TEST_F(PluginViewTest, ReopeningsKeepTheLastSizeWithinTheLimits)
{
  struct Step
  {
    bool fromPage;  // the page's request, or the host's onSize
    int asked[2];
    int opened[2];  // the size of the next opening
  };
  const Step steps[] = {
    {true, {300, 300}, {300, 300}},         {true, {150, 150}, {200, 200}}, {true, {1, 1}, {200, 200}},
    {true, {100000, 100000}, {1800, 1800}}, {true, {900, 700}, {900, 700}}, {false, {100, 5000}, {200, 1800}},
    {false, {-3, 40000}, {200, 1800}},
  };
  for (const Step& step : steps)
  {
    RecordingFrame frame;
    IPlugView* view = MakeView();
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    if (step.fromPage)
      hosted.plugin->ResizeEditorFromPage(step.asked[0], step.asked[1]);
    else
    {
      ViewRect rect{0, 0, step.asked[0], step.asked[1]};
      view->onSize(&rect);
    }
    view->setFrame(nullptr);
    view->release();
    IPlugView* next = MakeView();
    EXPECT_EQ(Size(*next).getWidth(), step.opened[0]) << step.asked[0] << " x " << step.asked[1];
    EXPECT_EQ(Size(*next).getHeight(), step.opened[1]) << step.asked[0] << " x " << step.asked[1];
    next->release();
  }
}

TEST_F(PluginViewTest, TheTimerTicksOnTheFramesRunLoopWhileTheViewHasIt)
{
  // No frame yet: GLib's main context drives the ticks, which pass the restart on.
  ChangeLatencyWithTheAudio();
  EXPECT_TRUE(RunMainLoopUntil([&] { return Restarts().size() == 1; }));

  RecordingFrame frame;
  IPlugView* view = MakeView();
  view->setFrame(&frame);
  ASSERT_NE(frame.timer, nullptr);
  EXPECT_EQ(frame.period, 20u);
  ChangeLatencyWithTheAudio();
  EXPECT_TRUE(NothingHappensWithin(200ms, [&] { return Restarts().size() != 1; }))
    << "GLib's timer is off while the host's run loop ticks";
  frame.timer->onTimer();
  EXPECT_EQ(Restarts().size(), 2u);

  // The same frame again changes nothing; leaving it gives the ticks back to GLib.
  view->setFrame(&frame);
  EXPECT_NE(frame.timer, nullptr);
  view->setFrame(nullptr);
  EXPECT_EQ(frame.timer, nullptr);
  EXPECT_EQ(frame.references, 0);
  ChangeLatencyWithTheAudio();
  EXPECT_TRUE(RunMainLoopUntil([&] { return Restarts().size() == 3; }));

  // A view that goes while it has the frame gives its run loop back too.
  view->setFrame(&frame);
  ASSERT_NE(frame.timer, nullptr);
  view->release();
  EXPECT_EQ(frame.timer, nullptr);
  EXPECT_EQ(frame.references, 0);
}

TEST_F(PluginViewTest, MemoryRunningOutInAViewCallIsAnErrorResultForTheHost)
{
  talvik::testing::FailNextAllocationOfSize(sizeof(iplug::IPlugVST3View));
  IPlugView* none = nullptr;
  EXPECT_NO_THROW(none = hosted.controller()->createView(Vst::kEditorViewType));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(talvik::testing::AllocationFailureArmed()) << "the failure was not reached";

  // Loaded once beforehand, so that the window's own allocation is the one that fails.
  iplug::LoadEditorLibrary();
  IPlugView* view = MakeView();
  talvik::testing::FailNextAllocationOfSize(sizeof(iplug::EditorWindow));
  tresult result = kResultOk;
  EXPECT_NO_THROW(result = view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID));
  EXPECT_NE(result, kResultOk);
  EXPECT_FALSE(talvik::testing::AllocationFailureArmed()) << "the failure was not reached";

  // Leaving the host's run loop starts GLib's timer again.
  RecordingFrame frame;
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  talvik::testing::FailNextAllocationOfSize(sizeof(iplug::GLibMainContextTimer));
  EXPECT_NO_THROW(result = view->setFrame(nullptr));
  EXPECT_EQ(result, kOutOfMemory);
  EXPECT_FALSE(talvik::testing::AllocationFailureArmed()) << "the failure was not reached";
  EXPECT_EQ(frame.timer, nullptr);

  // The next frame gets the ticks again; a view that goes with it does not throw from its
  // destructor when GLib's timer cannot start.
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  ASSERT_NE(frame.timer, nullptr);
  talvik::testing::FailNextAllocationOfSize(sizeof(iplug::GLibMainContextTimer));
  view->release();
  EXPECT_FALSE(talvik::testing::AllocationFailureArmed()) << "the failure was not reached";
  EXPECT_EQ(frame.timer, nullptr);

  // Without any timer a new view's frame still brings the ticks back.
  const size_t restarts = Restarts().size();
  ChangeLatencyWithTheAudio();
  view = MakeView();
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  ASSERT_NE(frame.timer, nullptr);
  frame.timer->onTimer();
  EXPECT_EQ(Restarts().size(), restarts + 1);
  view->release();
}

TEST_F(PluginViewTest, APageMessageIsReadWhereItIsWithoutACopyThatCouldFail)
{
  iplug::IPageBridgeAccess* bridge = QueryInterface<iplug::IPageBridgeAccess>(hosted.component());
  ASSERT_NE(bridge, nullptr);
  std::string message = R"({"msg":"SPVFUI","paramIdx":2,"value":0.25})";
  message.resize(700, ' ');
  // A copy of the text would be the one allocation of its size and its terminator.
  talvik::testing::FailNextAllocationOfSize(message.size() + 1);
  EXPECT_NO_THROW(bridge->pageMessage(message.data(), static_cast<uint32>(message.size())));
  talvik::testing::FailNextAllocationOfSize(0);
  EXPECT_DOUBLE_EQ(hosted.plugin->GetParam(2)->GetNormalized(), 0.25);
  bridge->release();
}

TEST_F(PluginViewTest, AFrameWithoutARunLoopLeavesTheTicksToGLib)
{
  RecordingFrame frame(false);
  IPlugView* view = MakeView();
  view->setFrame(&frame);
  ChangeLatencyWithTheAudio();
  EXPECT_TRUE(RunMainLoopUntil([&] { return Restarts().size() == 1; }));
  view->release();
}

} // namespace
