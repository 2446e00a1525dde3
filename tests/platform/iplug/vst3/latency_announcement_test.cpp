// The latency a host takes from the plug-in, with no GLib loop, no view and no timer: a
// change made on the host's user-interface thread is announced there at once, one that
// comes with the audio at the timer's tick or the host's next edit; never from the audio
// thread, from inside the host's own set-up, activation and save calls, or to a host that
// has not read a latency yet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plugin/message_tags.h"
#include "tests/platform/iplug/vst3/hosted_talvik.h"
#include "tests/platform/iplug/vst3/process_block.h"
#include "testing/page_calls.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::HostedTalvik;
using Restarts = std::vector<int32>;

// The restart requests that carry the latency flag; a preset recall also asks the host to
// read the parameter values again.
Restarts LatencyRestarts(const HostedTalvik& hosted)
{
  Restarts latency;
  for (const int32 flags : hosted.handler.restartFlags)
    if ((flags & kLatencyChanged) != 0)
      latency.push_back(flags);
  return latency;
}

constexpr ParamValue kNormalizedNone = 0.0;
constexpr ParamValue kNormalized2x = 0.2;
constexpr ParamValue kNormalized4x = 0.4;

std::vector<uint8> StateWithOversampling(int choice)
{
  HostedTalvik source;
  source.plugin->GetParam(kParamOversampling)->Set(choice);
  return source.SaveState();
}

void Restore(HostedTalvik& hosted, const std::vector<uint8>& state)
{
  MemoryStream stream(state);
  ASSERT_EQ(hosted.component()->setState(&stream), kResultOk);
}

void SetUpProcessing(HostedTalvik& hosted, double rate = 48000.0)
{
  ProcessSetup setup{kRealtime, kSample64, 256, rate};
  ASSERT_EQ(hosted.processor()->setupProcessing(setup), kResultOk);
}

void Activate(HostedTalvik& hosted)
{
  ASSERT_EQ(hosted.component()->setActive(true), kResultOk);
  ASSERT_EQ(hosted.processor()->setProcessing(true), kResultOk);
}

void ProcessOneBlock(HostedTalvik& hosted, IParameterChanges* changes = nullptr)
{
  talvik::testing::ProcessBlock block(256, 2);
  block.data.inputParameterChanges = changes;
  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
}

TEST(LatencyAnnouncementTest, AChoiceChangedOnTheUserInterfaceThreadIsAnnouncedThereAtOnce)
{
  using Way = std::function<void(HostedTalvik&)>;
  const auto edit = [](ParamValue normalized) {
    return Way([normalized](HostedTalvik& hosted) {
      ASSERT_EQ(hosted.controller()->setParamNormalized(kParamOversampling, normalized), kResultOk);
    });
  };
  const auto restore = [](int choice) {
    return Way([state = StateWithOversampling(choice)](HostedTalvik& hosted) { Restore(hosted, state); });
  };
  const auto fromPage = [](ParamValue normalized) {
    return Way([normalized](HostedTalvik& hosted) {
      hosted.PostPageMessage(R"({"msg":"SPVFUI","paramIdx":9,"value":)" + std::to_string(normalized) + "}");
    });
  };
  const Way factoryPreset = [](HostedTalvik& hosted) {
    hosted.PostPageMessage(talvik::testing::PageRequest(kMsgTagLoadFactoryPreset, "Empty"));
  };
  const struct
  {
    const char* what;
    ParamValue before;  // normalized "Oversampling" the plug-in processed with
    Way change;
    uint32 latency;
    bool announced;
  } cases[] = {
    {"None to 2x by a controller edit", kNormalizedNone, edit(kNormalized2x), 5, true},
    {"2x to None by a restored state", kNormalized2x, restore(kOversamplingNone), 0, true},
    {"None to 2x on the page", kNormalizedNone, fromPage(kNormalized2x), 5, true},
    {"None to Auto at 48 kHz by the factory preset", kNormalizedNone, factoryPreset, 5, true},
    {"2x to 4x: the same latency", kNormalized2x, edit(kNormalized4x), 5, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    HostedTalvik hosted;
    SetUpProcessing(hosted);
    Activate(hosted);
    ASSERT_EQ(hosted.controller()->setParamNormalized(kParamOversampling, c.before), kResultOk);
    ProcessOneBlock(hosted);
    const uint32 latencyBefore = c.before == kNormalizedNone ? 0 : 5;
    ASSERT_EQ(hosted.processor()->getLatencySamples(), latencyBefore);
    hosted.handler.restartFlags.clear();

    c.change(hosted);
    EXPECT_EQ(LatencyRestarts(hosted), c.announced ? Restarts{kLatencyChanged} : Restarts{});
    EXPECT_EQ(hosted.processor()->getLatencySamples(), c.latency);

    // The block that takes the change processes with that latency: nothing more to say.
    ProcessOneBlock(hosted);
    hosted.SaveState();
    EXPECT_EQ(LatencyRestarts(hosted).size(), c.announced ? 1u : 0u);
    EXPECT_EQ(hosted.processor()->getLatencySamples(), c.latency);
  }
}

TEST(LatencyAnnouncementTest, AfterARestoreAndActivationTheLatencyIsTheRestoredChoicesBeforeAnyBlock)
{
  enum Order
  {
    kRestoreFirst,
    kRestoreBetweenSetUpAndActivation,
    kRestoreWhenActive,
  };
  const struct
  {
    const char* what;
    Order order;
    int restored;
    double rate;
    uint32 latency;
  } cases[] = {
    {"None before the set-up", kRestoreFirst, kOversamplingNone, 48000.0, 0},
    {"None between set-up and activation", kRestoreBetweenSetUpAndActivation, kOversamplingNone, 48000.0, 0},
    {"None when active", kRestoreWhenActive, kOversamplingNone, 48000.0, 0},
    {"16x when active", kRestoreWhenActive, kOversampling16x, 48000.0, 5},
    {"Auto at 384 kHz when active", kRestoreWhenActive, kOversamplingAuto, 384000.0, 0},
    {"Auto at 96 kHz between set-up and activation", kRestoreBetweenSetUpAndActivation, kOversamplingAuto, 96000.0,
     5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    HostedTalvik hosted;
    // The plug-in starts at the other latency.
    ASSERT_EQ(hosted.controller()->setParamNormalized(kParamOversampling, c.latency == 0 ? kNormalized2x : kNormalizedNone),
              kResultOk);
    const std::vector<uint8> state = StateWithOversampling(c.restored);
    if (c.order == kRestoreFirst)
      Restore(hosted, state);
    SetUpProcessing(hosted, c.rate);
    if (c.order == kRestoreBetweenSetUpAndActivation)
      Restore(hosted, state);
    Activate(hosted);
    if (c.order == kRestoreWhenActive)
      Restore(hosted, state);
    EXPECT_EQ(hosted.processor()->getLatencySamples(), c.latency);

    ProcessOneBlock(hosted);
    EXPECT_EQ(hosted.processor()->getLatencySamples(), c.latency) << "the block agrees";
  }
}

TEST(LatencyAnnouncementTest, AChangeWithTheAudioIsAnnouncedFromTheUserInterfaceNeverFromTheAudioThread)
{
  const struct
  {
    const char* what;
    std::function<void(HostedTalvik&)> call;
    bool announced;
  } calls[] = {
    // The host's own calls never call it back.
    {"get state", [](HostedTalvik& hosted) { hosted.SaveState(); }, false},
    {"deactivation", [](HostedTalvik& hosted) { hosted.component()->setActive(false); }, false},
    {"an edit of another parameter",
     [](HostedTalvik& hosted) { hosted.controller()->setParamNormalized(kParamDist, 0.5); }, true},
    {"the timer's tick", [](HostedTalvik& hosted) { hosted.plugin->OnTimerTick(); }, true},
    // The host that asks has the new latency; nothing is announced from inside its question.
    {"the host asking first",
     [](HostedTalvik& hosted) { EXPECT_EQ(hosted.processor()->getLatencySamples(), 0u); }, false},
  };
  for (const auto& c : calls)
  {
    SCOPED_TRACE(c.what);
    HostedTalvik hosted;
    SetUpProcessing(hosted);
    Activate(hosted);
    ProcessOneBlock(hosted);
    ASSERT_EQ(hosted.processor()->getLatencySamples(), 5u);
    hosted.handler.restartFlags.clear();

    // Automation to None, on an audio thread of its own.
    ParameterChanges automation(1, 1);
    int32 index = 0;
    automation.addParameterData(kParamOversampling, index)->addPoint(0, kNormalizedNone, index);
    std::thread([&] { ProcessOneBlock(hosted, &automation); }).join();
    EXPECT_TRUE(hosted.handler.restartFlags.empty());
    EXPECT_EQ(hosted.plugin->GetLatency(), 0);

    c.call(hosted);
    EXPECT_EQ(hosted.handler.restartFlags, c.announced ? Restarts{kLatencyChanged} : Restarts{});
    EXPECT_EQ(hosted.processor()->getLatencySamples(), 0u);
    hosted.SaveState();
    EXPECT_EQ(hosted.handler.restartFlags.size(), c.announced ? 1u : 0u) << "announced once";
  }
}

// A host that handles a restart at once, as hosts do: inside restartComponent it
// deactivates the plug-in, reads the latency and activates it again. It notes which of
// its own calls it was in when a restart came.
class ReenteringHost final : public IComponentHandler
{
public:
  explicit ReenteringHost(HostedTalvik& hosted) : mHosted(hosted)
  {
    mHosted.controller()->setComponentHandler(this);
  }
  // The plug-in holds the handler until it terminates, which comes after this goes.
  ~ReenteringHost() { mHosted.controller()->setComponentHandler(nullptr); }
  ReenteringHost(const ReenteringHost&) = delete;
  ReenteringHost& operator=(const ReenteringHost&) = delete;

  tresult queryInterface(FIDString, void** obj) override
  {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32 flags) override
  {
    if ((flags & kLatencyChanged) == 0)
      return kResultOk;
    if (!mInside.empty())
      restartsInside.push_back(mInside);
    const std::string outer = mInside;
    mInside = "its restart";
    EXPECT_EQ(mHosted.component()->setActive(false), kResultOk);
    latenciesRead.push_back(mHosted.processor()->getLatencySamples());
    EXPECT_EQ(mHosted.component()->setActive(true), kResultOk);
    mInside = outer;
    return kResultOk;
  }

  // One of the host's own calls, during which the plug-in must not call it back.
  template <typename Call>
  void Own(const char* name, Call&& call)
  {
    mInside = name;
    call();
    mInside.clear();
  }

  std::vector<uint32> latenciesRead;
  std::vector<std::string> restartsInside;

private:
  HostedTalvik& mHosted;
  std::string mInside;
};

// The host's own calls, in the order a host makes them when it loads a plug-in, plays and
// saves.
void HostsOwnCalls(HostedTalvik& hosted, ReenteringHost& host, double rate)
{
  ProcessSetup setup{kRealtime, kSample64, 256, rate};
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  host.Own("setBusArrangements", [&] {
    EXPECT_EQ(hosted.processor()->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  });
  host.Own("setupProcessing", [&] { EXPECT_EQ(hosted.processor()->setupProcessing(setup), kResultOk); });
  host.Own("setActive", [&] { EXPECT_EQ(hosted.component()->setActive(true), kResultOk); });
  host.Own("setProcessing", [&] { EXPECT_EQ(hosted.processor()->setProcessing(true), kResultOk); });
  host.Own("process", [&] { ProcessOneBlock(hosted); });
  host.Own("getState", [&] { hosted.SaveState(); });
  host.Own("setProcessing", [&] { EXPECT_EQ(hosted.processor()->setProcessing(false), kResultOk); });
  host.Own("setActive", [&] { EXPECT_EQ(hosted.component()->setActive(false), kResultOk); });
  host.Own("setupProcessing", [&] { EXPECT_EQ(hosted.processor()->setupProcessing(setup), kResultOk); });
  host.Own("setActive", [&] { EXPECT_EQ(hosted.component()->setActive(true), kResultOk); });
  host.Own("setProcessing", [&] { EXPECT_EQ(hosted.processor()->setProcessing(true), kResultOk); });
}

TEST(LatencyAnnouncementTest, AHostThatCallsBackAtOnceIsNeverCalledFromInsideItsOwnCalls)
{
  // A new instance, whose host has read no latency: nothing to announce, also when the
  // set-up makes it 5 and when the timer ticks.
  {
    HostedTalvik hosted;
    ReenteringHost host(hosted);
    HostsOwnCalls(hosted, host, 48000.0);
    hosted.plugin->OnTimerTick();
    EXPECT_TRUE(host.latenciesRead.empty());
    EXPECT_EQ(hosted.processor()->getLatencySamples(), 5u);
  }

  // A host that has read the latency hears of a change with the audio from the timer,
  // never from its own calls.
  for (const double rate : {48000.0, 384000.0})
  {
    SCOPED_TRACE(rate);
    HostedTalvik hosted;
    ReenteringHost host(hosted);
    SetUpProcessing(hosted);
    Activate(hosted);
    ProcessOneBlock(hosted);
    ASSERT_EQ(hosted.processor()->getLatencySamples(), 5u);

    ParameterChanges automation(1, 1);
    int32 index = 0;
    automation.addParameterData(kParamOversampling, index)->addPoint(0, kNormalizedNone, index);
    std::thread([&] { ProcessOneBlock(hosted, &automation); }).join();
    HostsOwnCalls(hosted, host, rate);
    EXPECT_TRUE(host.restartsInside.empty()) << host.restartsInside.front();
    EXPECT_TRUE(host.latenciesRead.empty());
    hosted.plugin->OnTimerTick();
    EXPECT_EQ(host.latenciesRead, std::vector<uint32>{0});
  }
}

TEST(LatencyAnnouncementTest, AHostThatCallsBackAtOnceReadsTheLatencyOfEveryKindOfChange)
{
  using Way = std::function<void(HostedTalvik&)>;
  const std::vector<uint8> state16x = StateWithOversampling(kOversampling16x);
  const struct
  {
    const char* what;
    Way change;
    uint32 latency;
  } cases[] = {
    {"a controller edit to 2x",
     [](HostedTalvik& hosted) { hosted.controller()->setParamNormalized(kParamOversampling, kNormalized2x); }, 5},
    {"a restored state with 16x", [&](HostedTalvik& hosted) { Restore(hosted, state16x); }, 5},
    {"a page edit to 4x",
     [](HostedTalvik& hosted) { hosted.PostPageMessage(R"({"msg":"SPVFUI","paramIdx":9,"value":0.4})"); }, 5},
    {"the factory preset, Auto at 48 kHz",
     [](HostedTalvik& hosted) {
       hosted.PostPageMessage(talvik::testing::PageRequest(kMsgTagLoadFactoryPreset, "Empty"));
     },
     5},
    {"automation to 8x, then the timer",
     [](HostedTalvik& hosted) {
       ParameterChanges automation(1, 1);
       int32 index = 0;
       automation.addParameterData(kParamOversampling, index)->addPoint(0, 0.6, index);
       ProcessOneBlock(hosted, &automation);
       hosted.plugin->OnTimerTick();
     },
     5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    HostedTalvik hosted;
    ReenteringHost host(hosted);
    SetUpProcessing(hosted);
    Activate(hosted);
    ASSERT_EQ(hosted.controller()->setParamNormalized(kParamOversampling, kNormalizedNone), kResultOk);
    ProcessOneBlock(hosted);
    ASSERT_EQ(hosted.processor()->getLatencySamples(), 0u);

    c.change(hosted);
    EXPECT_EQ(host.latenciesRead, std::vector<uint32>{c.latency}) << "announced once, with the new latency";
    EXPECT_TRUE(host.restartsInside.empty());
    EXPECT_EQ(hosted.processor()->getLatencySamples(), c.latency);
    ProcessOneBlock(hosted);
    EXPECT_EQ(hosted.plugin->GetLatency(), static_cast<int>(c.latency)) << "the block agrees";
  }
}

} // namespace
