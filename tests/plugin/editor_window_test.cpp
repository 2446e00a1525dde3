// The plug-in's editor in a real WebKit view on the test's own display, as a host opens it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/iplug/embedded_editor.h"
#include "platform/iplug/editor_window.h"
#include "platform/iplug/webkit_gtk/webkit_gtk_web_view.h"
#include "platform/iplug/webkit_gtk/x11_embedded_editor.h"
#include "plugin/parameter_index.h"
#include "tests/plugin/recording_plugin.h"
#include "testing/decimal_comma_locale.h"
#include "testing/glib_loop.h"
#include "testing/page_calls.h"
#include "testing/page_evaluation.h"
#include "testing/recording_web_view.h"
#include "testing/x11_host_window.h"

#if defined(__SANITIZE_THREAD__)
#define TALVIK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALVIK_THREAD_SANITIZER 1
#endif
#endif
#ifndef TALVIK_THREAD_SANITIZER
#define TALVIK_THREAD_SANITIZER 0
#endif

// Sanitizer runtimes keep freed memory resident (quarantine, shadow), so there resident
// memory measures them rather than an opening.
#if defined(__SANITIZE_ADDRESS__) || TALVIK_THREAD_SANITIZER
#define TALVIK_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVIK_SANITIZED_BUILD 1
#endif
#endif
#ifndef TALVIK_SANITIZED_BUILD
#define TALVIK_SANITIZED_BUILD 0
#endif

namespace
{

using namespace std::chrono_literals;
using nlohmann::json;
using talvik::testing::NothingHappensWithin;
using talvik::testing::RunMainLoopFor;
using talvik::testing::RunMainLoopUntil;

// A call text as the page receives it: [name, arguments...].
json ParseCallText(const std::string& text)
{
  json call = json::array({text.substr(0, text.find('('))});
  const std::string arguments = text.substr(text.find('(') + 1, text.rfind(')') - text.find('(') - 1);
  size_t at = 0;
  while (at < arguments.size())
  {
    if (arguments[at] == '"')
    {
      const size_t end = arguments.find('"', at + 1);
      call.push_back(arguments.substr(at + 1, end - at - 1));
      at = arguments.find(',', end);
    }
    else
    {
      // Read as the page reads it, whatever the test's own locale.
      const size_t end = std::min(arguments.find(',', at), arguments.size());
      double number = 0.0;
      std::from_chars(arguments.data() + at, arguments.data() + end, number);
      call.push_back(number);
      at = end < arguments.size() ? end : std::string::npos;
    }
    at = at == std::string::npos ? arguments.size() : at + 2;
  }
  return call;
}

// A page call as the stored page recorded it: [name, arguments...].
json RecordedCall(const json& record)
{
  json call = json::array({record["call"]});
  for (const json& argument : record["args"])
    call.push_back(argument);
  return call;
}

bool SameCall(const json& a, const json& b)
{
  if (a.size() != b.size() || a[0] != b[0])
    return false;
  for (size_t i = 1; i < a.size(); ++i)
  {
    if (a[i].is_number() && b[i].is_number() ? std::fabs(a[i].get<double>() - b[i].get<double>()) > 5e-7 : a[i] != b[i])
      return false;
  }
  return true;
}

bool IsMeterCall(const json& call)
{
  return call[0] == "SCVFD" && call[1] == 1;
}

// A host's audio thread: a sine at half scale in blocks of `frames`, a pause after each,
// until destroyed.
class PlayingAudio
{
public:
  PlayingAudio(talvik::testing::HostedPlugin& plugin, int frames, double phaseStep,
               std::chrono::microseconds pause)
    : thread([this, &plugin, frames, phaseStep, pause] {
      const auto size = static_cast<size_t>(frames);
      std::vector<double> left(size), right(size), outLeft(size), outRight(size);
      double* inputs[] = {left.data(), right.data()};
      double* outputs[] = {outLeft.data(), outRight.data()};
      double phase = 0.0;
      while (running)
      {
        for (size_t i = 0; i < size; ++i, phase += phaseStep)
          left[i] = right[i] = 0.5 * std::sin(phase);
        plugin.ProcessBlock(inputs, outputs, frames);
        std::this_thread::sleep_for(pause);
      }
    })
  {
  }

  ~PlayingAudio()
  {
    running = false;
    thread.join();
  }

private:
  std::atomic<bool> running{true};
  std::thread thread;
};

class EditorWindowTest : public ::testing::Test
{
protected:
  static constexpr int kSize = 600;

  void SetUp() override { ASSERT_TRUE(iplug::InitialiseGtkForX11()) << "needs an X11 display"; }

  // Opens the window as a host does and waits for the page and what follows its load.
  std::unique_ptr<iplug::EditorWindow> Open(talvik::testing::X11HostWindow& host) { return Open(host.ParentWindow()); }
  std::unique_ptr<iplug::EditorWindow> Open(unsigned long parentWindow)
  {
    auto window = std::make_unique<iplug::EditorWindow>(plugin, &IPlugCreateEmbeddedEditor, kSize, kSize);
    EXPECT_TRUE(window->AttachToX11Window(parentWindow));
    EXPECT_TRUE(RunMainLoopUntil([&] { return Received().size() >= ExpectedSequence().size(); }));
    return window;
  }

  json Evaluate(const std::string& expression) { return talvik::testing::EvaluateInPage(plugin.GetWebView(), expression); }

  // Every call the page has received since it loaded.
  std::vector<json> Received()
  {
    std::vector<json> calls;
    const json records = Evaluate("typeof received === 'undefined' ? [] : received");
    if (records.is_array())
      for (const json& record : records)
        calls.push_back(RecordedCall(record));
    return calls;
  }

  // What the delegate sends after a page load, recorded on a view of our own.
  std::vector<json> ExpectedSequence()
  {
    talvik::testing::RecordingWebView recorder;
    iplug::IWebView* real = plugin.GetWebView();
    plugin.AttachWebView(&recorder);
    plugin.HandlePageLoaded();
    plugin.AttachWebView(real);
    std::vector<json> calls;
    for (const std::string& script : recorder.scripts)
      calls.push_back(ParseCallText(script));
    return calls;
  }

  talvik::testing::HostedPlugin plugin;
};

TEST_F(EditorWindowTest, TheLoadedPageReceivesTheWholeSequenceInOrder)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  const std::vector<json> expected = ExpectedSequence();
  ASSERT_GE(expected.size(), static_cast<size_t>(kParameterCount));

  std::vector<json> received;
  for (const json& call : Received())
    if (!IsMeterCall(call))
      received.push_back(call);
  ASSERT_EQ(received.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(SameCall(received[i], expected[i])) << i << ": " << received[i] << " but " << expected[i];
  // The descriptions come first, one per parameter in index order.
  for (int i = 0; i < kParameterCount; ++i)
  {
    EXPECT_EQ(received[static_cast<size_t>(i)][0], "SCMFD");
    EXPECT_EQ(received[static_cast<size_t>(i)][1], i);
    EXPECT_EQ(received[static_cast<size_t>(i)][2], -1);
  }
}

TEST_F(EditorWindowTest, APostedMessageReachesThePlugInAndChangesTheParameter)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  plugin.GetWebView()->EvaluateJavaScript("IPlugSendMsg({msg: 'SPVFUI', paramIdx: 3, value: 0.25})");
  EXPECT_TRUE(RunMainLoopUntil([&] { return plugin.GetParam(kParamDist)->GetNormalized() == 0.25; }));
}

TEST_F(EditorWindowTest, CallsWhileThePageLoadsAreNotEvaluated)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  iplug::EditorWindow window(plugin, &IPlugCreateEmbeddedEditor, kSize, kSize);
  ASSERT_TRUE(window.AttachToX11Window(host.ParentWindow()));
  ASSERT_TRUE(plugin.GetWebView()->IsLoadingPage());
  plugin.SendControlValueToPage(5, 0.75);
  ASSERT_TRUE(RunMainLoopUntil([&] { return Received().size() >= static_cast<size_t>(kParameterCount); }));
  for (const json& call : Received())
    EXPECT_FALSE(call[0] == "SCVFD" && call[1] == 5) << call;
}

TEST_F(EditorWindowTest, MeterCallsArriveAboutEveryTwentyMillisecondsWhileAudioRuns)
{
  constexpr double kRate = 48000.0;
  constexpr int kFrames = 256;
  plugin.SetSampleRate(kRate);
  plugin.SetBlockSize(kFrames);
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);

  std::optional<PlayingAudio> audio(std::in_place, plugin, kFrames, 2.0 * std::numbers::pi * 220.0 / kRate,
                                    std::chrono::microseconds(static_cast<int>(1e6 * kFrames / kRate)));
  // The page takes calls in the order they are made: what it holds after this was sent later.
  const auto start = std::chrono::steady_clock::now();
  Evaluate("received = []");
  const auto levels = [&] {
    std::vector<double> found;
    for (const json& call : Received())
      if (IsMeterCall(call))
        found.push_back(call[2].get<double>());
    return found;
  };
  constexpr size_t kCalls = 25;
  ASSERT_TRUE(RunMainLoopUntil([&] { return levels().size() >= kCalls; })) << levels().size() << " meter calls";
  // Every call seen was made before this time.
  const std::vector<double> seen = levels();
  const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  audio.reset();

  std::printf("%zu meter calls in %lld ms of audio\n", seen.size(), static_cast<long long>(taken.count()));
  // One per tick of the 20 ms timer: a busy machine delays some ticks and never adds any,
  // so the calls seen took at least 20 ms for each after the first.
  EXPECT_GE(taken, static_cast<int>(seen.size() - 1) * 20ms);
  EXPECT_GT(seen.back(), -60.0) << "the meter follows the audio";
}

TEST_F(EditorWindowTest, EveryOpeningLoadsAFreshPageAndSendsTheSequenceAgain)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  const size_t expected = ExpectedSequence().size();
  for (int opening = 0; opening < 2; ++opening)
  {
    auto window = Open(host);
    std::vector<json> received;
    for (const json& call : Received())
      if (!IsMeterCall(call))
        received.push_back(call);
    EXPECT_EQ(received.size(), expected) << "opening " << opening;
    window.reset();
    EXPECT_EQ(plugin.GetWebView(), nullptr);
    // The closed window's last events run, as a host's loop runs them between openings.
    RunMainLoopFor(50ms);
  }
}

// Resident memory of this process in kilobytes.
long ResidentKilobytes()
{
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(EditorWindowTest, FiftyOpeningsWithAudioRunningAndThePagePostingLeaveMemorySettled)
{
  // Under ThreadSanitizer an opening costs many seconds; a dozen still races audio against
  // openings and closings.
  constexpr int kCycles = TALVIK_THREAD_SANITIZER ? 12 : 50;
  constexpr int kFrames = 128;
  plugin.SetSampleRate(48000.0);
  plugin.SetBlockSize(kFrames);
  talvik::testing::X11HostWindow host(kSize, kSize);

  std::optional<PlayingAudio> audio(std::in_place, plugin, kFrames, 0.03, std::chrono::milliseconds(2));

  long settledAt = 0;
  int messagesSeen = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle)
  {
    auto window = Open(host);
    // The page moves "Tone" all the time while the window is open.
    plugin.GetWebView()->EvaluateJavaScript(
      "var step = 0; setInterval(function () { step = (step + 1) % 100;"
      " IPlugSendMsg({msg: 'SPVFUI', paramIdx: 1, value: step / 100}); }, 5);");
    const double before = plugin.GetParam(kParamTone)->Value();
    if (RunMainLoopUntil([&] { return plugin.GetParam(kParamTone)->Value() != before; }))
      ++messagesSeen;
    // A stretch of the page posting while audio runs; then the window goes, and its last
    // events run as in a host's loop.
    RunMainLoopFor(100ms);
    window.reset();
    RunMainLoopFor(20ms);
    if (cycle == 9)
      settledAt = ResidentKilobytes();
  }
  audio.reset();
  RunMainLoopFor(200ms);

  const long growth = ResidentKilobytes() - settledAt;
  const double perCycle = static_cast<double>(growth) / (kCycles - 10);
  std::printf("Resident memory after 10 openings %ld kB, after %d: growth %.1f kB per opening\n", settledAt, kCycles,
              perCycle);
  EXPECT_EQ(messagesSeen, kCycles);
  EXPECT_EQ(plugin.GetWebView(), nullptr);
#if TALVIK_SANITIZED_BUILD
  // The leak check at exit looks after what an opening keeps.
  std::printf("Growth not checked under a sanitizer\n");
#else
  EXPECT_LT(perCycle, 256.0) << "every opening keeps memory it should give back";
#endif
}

// A host that never used GTK, run by a German user (decimal comma in the environment): the
// editor's library is the first to start the toolkit, and the host's window is a plain X11
// window.
class EditorWindowLocaleTest : public EditorWindowTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(locale.Available());
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X11 display";
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSize, kSize, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
  }

  void TearDown() override
  {
    if (display)
    {
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }

  talvik::testing::DecimalCommaLocale locale;
  Display* display = nullptr;
  Window parent = 0;
};

TEST_F(EditorWindowLocaleTest, OpeningTheEditorLeavesTheHostsLocaleAsItWas)
{
  // This host kept its own locale rather than the environment's.
  const std::string before = talvik::testing::DecimalCommaLocale::CurrentLocale();
  ASSERT_NE(before, talvik::testing::DecimalCommaLocale::kName);
  auto window = Open(parent);
  ASSERT_NE(plugin.GetWebView(), nullptr);
  EXPECT_EQ(talvik::testing::DecimalCommaLocale::CurrentLocale(), before);
  window.reset();
  // Nothing may change it while the closed window's last events run.
  NothingHappensWithin(20ms, [&] { return talvik::testing::DecimalCommaLocale::CurrentLocale() != before; });
  EXPECT_EQ(talvik::testing::DecimalCommaLocale::CurrentLocale(), before);
}

TEST_F(EditorWindowLocaleTest, WithTheLocaleTakenThePageReceivesNumbersWithAPoint)
{
  ASSERT_TRUE(locale.TakeLocale());
  auto window = Open(parent);
  // The timer's meter calls follow the load sequence.
  ASSERT_TRUE(RunMainLoopUntil([&] {
    const std::vector<json> calls = Received();
    return std::any_of(calls.begin(), calls.end(), IsMeterCall);
  }));

  std::vector<json> expected;
  for (const talvik::testing::Lines* lines : {&talvik::testing::kParameterDescriptionCalls, &talvik::testing::kDefaultValueCalls})
    for (const std::string& text : *lines)
      expected.push_back(ParseCallText(text));
  std::vector<json> received;
  size_t meterCalls = 0;
  for (const json& call : Received())
  {
    if (call[0] == "SCVFD")
    {
      ++meterCalls;
      EXPECT_EQ(call, json::array({"SCVFD", 1, -120.0}));
    }
    else
      received.push_back(call);
  }
  EXPECT_GT(meterCalls, 0u);
  ASSERT_GE(received.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(SameCall(received[i], expected[i])) << i << ": " << received[i] << " but " << expected[i];
  EXPECT_EQ(talvik::testing::DecimalCommaLocale::CurrentLocale(), talvik::testing::DecimalCommaLocale::kName);
}

} // namespace
