/*
 * Tests of the VST 3 wrapper driven as a host drives it, run against HookRecordingPlugin held in
 * HostedInstance, which initializes the component with a named host and attaches a
 * RecordingComponentHandler and a RecordingWebView. Each test calls the IComponent,
 * IAudioProcessor and IEditController faces of one object. It then checks the plug-in's parameter
 * values, the hooks it records, the scripts sent to the view, and the edits and restart flags the
 * handler keeps. Several tests run their case lists in order, so a later case sees the state an
 * earlier one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3_sdk/memory_stream.h"
#include "platform/vst3_sdk/utf16_text.h"
#include "tests/platform/iplug/vst3/hook_recording_plugin.h"
#include "tests/platform/iplug/vst3/hosted_instance.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::HookRecordingPlugin;
using talvik::testing::HostedInstance;

// References are counted by hand here. Each successful query adds one, and the test gives back
// every one it takes, so the final release of the reference that new made is the one that destroys
// the object.
TEST(WrapperObjectTest, EveryInterfaceIsTheSameObjectAndTheLastReleaseDestroysIt)
{
  bool destroyed = false;
  auto* plugin = new HookRecordingPlugin(&destroyed);
  // This reference is held for the whole test and gives the identity that every face must lead
  // back to.
  FUnknown* identity = QueryInterface<FUnknown>(static_cast<IComponent*>(plugin));
  ASSERT_NE(identity, nullptr);

  // Each case pairs an interface ID with the pointer a query for it must return, and with a
  // pointer cast to that interface from which FUnknown is asked for again.
  struct Case
  {
    InterfaceId id;
    void* expected;
    FUnknown* face;
  };
  const Case cases[] = {
    {IComponent::iid, static_cast<IComponent*>(plugin), static_cast<IComponent*>(plugin)},
    {IPluginBase::iid, static_cast<IPluginBase*>(static_cast<IComponent*>(plugin)), static_cast<IComponent*>(plugin)},
    {IAudioProcessor::iid, static_cast<IAudioProcessor*>(plugin), static_cast<IAudioProcessor*>(plugin)},
    {IEditController::iid, static_cast<IEditController*>(plugin), static_cast<IEditController*>(plugin)},
  };
  for (const Case& c : cases)
  {
    void* found = nullptr;
    // A successful query adds a reference through identity; the release at the end of the loop
    // body gives it back.
    ASSERT_EQ(identity->queryInterface(c.id.data(), &found), kResultOk);
    EXPECT_EQ(found, c.expected);
    // Asking any face for FUnknown must give the same pointer as identity, or a host comparing the
    // two would take them for different objects.
    FUnknown* viaFace = QueryInterface<FUnknown>(c.face);
    EXPECT_EQ(viaFace, identity);
    viaFace->release();
    identity->release();  // the reference the first query added
  }

  // The out pointer starts non-null so the check below can see that a failed query clears it
  // instead of leaving it untouched.
  void* missing = reinterpret_cast<void*>(0x1);
  const InterfaceId unknown = MakeInterfaceId(1, 2, 3, 4);
  EXPECT_EQ(identity->queryInterface(unknown.data(), &missing), kNoInterface);
  EXPECT_EQ(missing, nullptr);

  // The 1 left is the reference from new; the object survives until that reference goes.
  EXPECT_EQ(identity->release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(plugin->release(), 0u);
  EXPECT_TRUE(destroyed);
}

// Each test gets a fresh instance initialized with the host name "Test Host". plugin refers to the
// same object, for calls outside the VST 3 interfaces.
class WrapperHostTest : public ::testing::Test
{
protected:
  HostedInstance<HookRecordingPlugin> hosted{new HookRecordingPlugin, "Test Host"};
  HookRecordingPlugin& plugin = *hosted.plugin;
};

TEST_F(WrapperHostTest, TheControllerListsTheParametersAndTheWrappersBypassLast)
{
  struct Expected
  {
    ParamID id;
    std::string title;
    std::string units;
    int32 stepCount;
    ParamValue defaultNormalized;
    int32 flags;
  };
  // stepCount is the number of steps between the first and last values, so Mode's 2 means three
  // list items and Switch's 1 means two states. The bypass has the wrapper's own ID, far above the
  // plug-in's indices 0 to 2.
  const Expected expected[] = {
    {0, "Gain", "dB", 0, 0.5, ParameterInfo::kCanAutomate},
    {1, "Mode", "", 2, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsList},
    {2, "Switch", "", 1, 0.0, ParameterInfo::kCanAutomate},
    {iplug::IPlugVST3::kBypassParamId, "Host Bypass", "", 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass},
  };
  ASSERT_EQ(hosted.controller()->getParameterCount(), 4);
  // Info indices follow the plug-in's order with the bypass last, and each parameter must read
  // back its default before anything is set.
  for (int32 i = 0; i < 4; ++i)
  {
    ParameterInfo info;
    ASSERT_EQ(hosted.controller()->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, expected[i].id);
    EXPECT_EQ(Utf8FromUtf16(info.title, 128), expected[i].title);
    EXPECT_EQ(Utf8FromUtf16(info.units, 128), expected[i].units);
    EXPECT_EQ(info.stepCount, expected[i].stepCount) << expected[i].title;
    EXPECT_EQ(info.defaultNormalizedValue, expected[i].defaultNormalized) << expected[i].title;
    EXPECT_EQ(info.flags, expected[i].flags) << expected[i].title;
    EXPECT_EQ(hosted.controller()->getParamNormalized(info.id), expected[i].defaultNormalized);
  }
  ParameterInfo info;
  // Index 4, one past the last parameter, is refused rather than read out of range.
  EXPECT_EQ(hosted.controller()->getParameterInfo(4, info), kInvalidArgument);
}

TEST_F(WrapperHostTest, ConversionsFollowEachParametersRangeAndSteps)
{
  IEditController& controller = *hosted.controller();
  // Gain's numbers fit a linear plain range of 0 to 10: 0.25 gives 2.5, 7.5 gives 0.75, and 20,
  // beyond the top, is held at 1.
  EXPECT_DOUBLE_EQ(controller.normalizedParamToPlain(HookRecordingPlugin::kGain, 0.25), 2.5);
  EXPECT_DOUBLE_EQ(controller.plainParamToNormalized(HookRecordingPlugin::kGain, 7.5), 0.75);
  EXPECT_EQ(controller.plainParamToNormalized(HookRecordingPlugin::kGain, 20.0), 1.0);
  // Mode rounds to the nearest of its three items: 0.4 × 2 = 0.8 rounds to 1, and 0.8 × 2 = 1.6
  // rounds to 2. Item 1 maps back to 1 / 2 = 0.5.
  EXPECT_EQ(controller.normalizedParamToPlain(HookRecordingPlugin::kMode, 0.4), 1.0);
  EXPECT_EQ(controller.normalizedParamToPlain(HookRecordingPlugin::kMode, 0.8), 2.0);
  EXPECT_EQ(controller.plainParamToNormalized(HookRecordingPlugin::kMode, 1.0), 0.5);
  EXPECT_EQ(controller.normalizedParamToPlain(iplug::IPlugVST3::kBypassParamId, 1.0), 1.0);
}

TEST_F(WrapperHostTest, ControllerValuesAreHeldWithinTheRange)
{
  IEditController& controller = *hosted.controller();
  // A value above 1 is held at 1 and accepted, whereas NaN is refused and leaves the held value as
  // it was.
  EXPECT_EQ(controller.setParamNormalized(HookRecordingPlugin::kGain, 1.5), kResultOk);
  EXPECT_EQ(controller.getParamNormalized(HookRecordingPlugin::kGain), 1.0);
  EXPECT_EQ(controller.setParamNormalized(HookRecordingPlugin::kGain, std::numeric_limits<double>::quiet_NaN()),
            kInvalidArgument);
  EXPECT_EQ(controller.getParamNormalized(HookRecordingPlugin::kGain), 1.0);
  // An unknown ID is refused, and reading it gives 0 instead of an error.
  EXPECT_EQ(controller.setParamNormalized(77, 0.5), kInvalidArgument);
  EXPECT_EQ(controller.getParamNormalized(77), 0.0);
}

TEST_F(WrapperHostTest, AControllerEditIsThePluginsValueAtOnceAndTheValueItHoldsChangesNothing)
{
  IEditController& controller = *hosted.controller();
  struct Case
  {
    const char* what;
    ParamID id;
    ParamValue sent;
    double plain;          // what the parameter holds after the edit
    ParamValue shown;      // what the controller shows after it
    bool runsTheHooks;
  };
  // The cases depend on their order. The second and fourth find the plain value the first and
  // third left, so they run no hooks. Mode's 0.55 × 2 = 1.1 rounds to the item 1 it already holds,
  // and Switch's 7.0 is held at 1.0.
  const Case cases[] = {
    {"a new value", HookRecordingPlugin::kGain, 0.25, 2.5, 0.25, true},
    {"the same value handed back", HookRecordingPlugin::kGain, 0.25, 2.5, 0.25, false},
    {"a list item between its steps", HookRecordingPlugin::kMode, 0.4, 1.0, 0.5, true},
    {"another value of the item it holds", HookRecordingPlugin::kMode, 0.55, 1.0, 0.5, false},
    {"beyond the range", HookRecordingPlugin::kSwitch, 7.0, 1.0, 1.0, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Cleared per case so that each case sees only the hooks and scripts its own edit caused.
    plugin.hooks.clear();
    hosted.view.scripts.clear();
    ASSERT_EQ(controller.setParamNormalized(c.id, c.sent), kResultOk);
    const int paramIdx = static_cast<int>(c.id);
    EXPECT_EQ(plugin.GetParam(paramIdx)->Value(), c.plain);
    EXPECT_EQ(controller.getParamNormalized(c.id), c.shown);
    if (c.runsTheHooks)
    {
      ASSERT_EQ(plugin.hooks.size(), 1u);
      EXPECT_EQ(plugin.hooks[0].kind, HookRecordingPlugin::Hook::kParameterChange);
      EXPECT_EQ(plugin.hooks[0].paramIdx, paramIdx);
      EXPECT_EQ(plugin.hooks[0].source, iplug::EParamSource::kHost);
      // The view receives the shown normalized value, not the value sent, formatted by
      // std::to_string, e.g. "SPVFD(1, 0.500000)" for the Mode case.
      EXPECT_EQ(hosted.view.scripts, std::vector<std::string>{"SPVFD(" + std::to_string(paramIdx) + ", "
                                                              + std::to_string(c.shown) + ")"});
    }
    else
    {
      EXPECT_TRUE(plugin.hooks.empty());
      EXPECT_TRUE(hosted.view.scripts.empty());
    }
  }
  // The host made the edit: nothing goes back to it.
  EXPECT_TRUE(hosted.handler.edits.empty());

  // The wrapper's bypass is the processor's at once.
  ASSERT_EQ(controller.setParamNormalized(iplug::IPlugVST3::kBypassParamId, 1.0), kResultOk);
  EXPECT_TRUE(plugin.IsHostBypassed());
  // The bypass reads 0.2 as off and then shows 0.0, so it keeps an on or off state and not the
  // number sent.
  ASSERT_EQ(controller.setParamNormalized(iplug::IPlugVST3::kBypassParamId, 0.2), kResultOk);
  EXPECT_FALSE(plugin.IsHostBypassed());
  EXPECT_EQ(controller.getParamNormalized(iplug::IPlugVST3::kBypassParamId), 0.0);
}

TEST_F(WrapperHostTest, TheControllersOwnStateCallsDoNothing)
{
  // The stream holds bytes so that a read would move its position; Gain is set first so that a
  // state load would show as a changed value.
  MemoryStream incoming({1, 2, 3, 4, 5, 6, 7, 8});
  plugin.GetParam(HookRecordingPlugin::kGain)->Set(1.0);
  EXPECT_EQ(hosted.controller()->setComponentState(&incoming), kResultOk);
  EXPECT_EQ(hosted.controller()->setState(&incoming), kResultOk);
  int64 position = -1;
  incoming.tell(&position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kGain)->Value(), 1.0);
  EXPECT_TRUE(plugin.hooks.empty());

  MemoryStream outgoing;
  EXPECT_EQ(hosted.controller()->getState(&outgoing), kResultOk);
  // The controller keeps no state of its own, so its save writes nothing.
  EXPECT_TRUE(outgoing.bytes().empty());
}

TEST_F(WrapperHostTest, BusArrangementsFollowTheChannelPairs)
{
  // Stereo until the host chooses.
  EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kInput), 2);

  struct Case
  {
    SpeakerArrangement input;
    SpeakerArrangement output;
    bool accepted;
    int connected;  // afterwards, both ways
  };
  // SpeakerArrangement is a channel bit mask, and getChannelCount counts the bits that are set.
  const SpeakerArrangement surround = 0x3F;
  const Case cases[] = {
    {SpeakerArr::kMono, SpeakerArr::kMono, true, 1},
    {SpeakerArr::kMono, SpeakerArr::kStereo, false, 1},
    {SpeakerArr::kStereo, SpeakerArr::kStereo, true, 2},
    {surround, surround, false, 2},
    {SpeakerArr::kEmpty, SpeakerArr::kEmpty, false, 2},
  };
  // Taken by value because setBusArrangements wants non-const pointers to the arrangements.
  for (Case c : cases)
  {
    // A pair is accepted only when both sides have the same count of one or two channels. A
    // refused pair keeps the last accepted count, as the connected counts after each refusal show.
    EXPECT_EQ(hosted.processor()->setBusArrangements(&c.input, 1, &c.output, 1) == kResultTrue, c.accepted);
    EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kInput), c.connected);
    EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput), c.connected);
    SpeakerArrangement now = 0;
    hosted.processor()->getBusArrangement(kOutput, 0, now);
    EXPECT_EQ(SpeakerArr::getChannelCount(now), c.connected);
  }
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  // Two input arrangements are refused because there is one input bus.
  EXPECT_EQ(hosted.processor()->setBusArrangements(&stereo, 2, &stereo, 1), kResultFalse);
}

TEST_F(WrapperHostTest, OneAudioBusEachWayAndNoEventBuses)
{
  IComponent& component = *hosted.component();
  EXPECT_EQ(component.getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component.getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(component.getBusCount(kEvent, kOutput), 0);

  // Hosts such as Ardour ask for mono as one low bit; the bus reports one channel.
  SpeakerArrangement oneBit = 0x1;
  SpeakerArrangement oneBitOut = 0x1;
  ASSERT_EQ(hosted.processor()->setBusArrangements(&oneBit, 1, &oneBitOut, 1), kResultTrue);
  SpeakerArrangement reported = 0;
  ASSERT_EQ(hosted.processor()->getBusArrangement(kInput, 0, reported), kResultOk);
  EXPECT_EQ(reported, SpeakerArr::kMono);

  struct Case
  {
    BusDirection direction;
    const char* name;
  };
  // The bus info below follows the one-bit mono arrangement just accepted, so both directions
  // report one channel.
  for (Case c : {Case{kInput, "Input"}, Case{kOutput, "Output"}})
  {
    BusInfo bus;
    ASSERT_EQ(component.getBusInfo(kAudio, c.direction, 0, bus), kResultTrue);
    EXPECT_EQ(bus.mediaType, kAudio);
    EXPECT_EQ(bus.direction, c.direction);
    EXPECT_EQ(bus.channelCount, 1);
    EXPECT_EQ(Utf8FromUtf16(bus.name, 128), c.name);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(component.activateBus(kAudio, c.direction, 0, true), kResultOk);
    // Only audio bus 0 exists each way; index 1 and any event bus are invalid arguments, which
    // matches the counts above.
    EXPECT_EQ(component.getBusInfo(kAudio, c.direction, 1, bus), kInvalidArgument);
    EXPECT_EQ(component.getBusInfo(kEvent, c.direction, 0, bus), kInvalidArgument);
  }
  EXPECT_EQ(component.activateBus(kEvent, kInput, 0, true), kInvalidArgument);
}

TEST_F(WrapperHostTest, TheObjectIsItsOwnControllerAndTakesASecondInitialize)
{
  // A made-up controller class would send the host looking for it.
  TUID classId;
  // A non-zero fill shows that the failed call clears all 16 bytes instead of leaving them.
  std::memset(classId, 0x55, sizeof classId);
  EXPECT_EQ(hosted.component()->getControllerClassId(classId), kResultFalse);
  EXPECT_TRUE(std::all_of(classId, classId + 16, [](char byte) { return byte == 0; }));

  HostApplication other("Other Host");
  // A second initialize through the controller face succeeds but keeps the first host: the name
  // changes only after the component is terminated and initialized again.
  EXPECT_EQ(hosted.controller()->initialize(&other), kResultOk);
  EXPECT_EQ(plugin.GetHostName(), "Test Host");
  EXPECT_EQ(hosted.controller()->getParameterCount(), 4);
  EXPECT_EQ(hosted.controller()->terminate(), kResultOk);
  EXPECT_EQ(hosted.component()->terminate(), kResultOk);
  EXPECT_EQ(hosted.component()->initialize(&other), kResultOk);
  EXPECT_EQ(plugin.GetHostName(), "Other Host");
  // A scanner switches off what it never switched on.
  EXPECT_EQ(hosted.processor()->setProcessing(false), kResultOk);
  EXPECT_EQ(hosted.component()->setActive(false), kResultOk);
  // The other host goes before the instance does.
  hosted.component()->terminate();
}

TEST_F(WrapperHostTest, ValuesAndTheirTextsConvertBothWays)
{
  // Each case turns a normalized value into its text and parses the text back, and the round trip
  // must give the same value. For Mode, 0.5 is item 1, whose text is "B".
  struct Case
  {
    ParamID id;
    ParamValue normalized;
    std::string text;
  };
  const Case cases[] = {
    {HookRecordingPlugin::kGain, 0.25, "2.5"},
    {HookRecordingPlugin::kMode, 0.5, "B"},
    {HookRecordingPlugin::kSwitch, 1.0, "on"},
    {iplug::IPlugVST3::kBypassParamId, 0.0, "off"},
  };
  IEditController& controller = *hosted.controller();
  for (const Case& c : cases)
  {
    String128 text{};
    ASSERT_EQ(controller.getParamStringByValue(c.id, c.normalized, text), kResultOk) << c.text;
    EXPECT_EQ(Utf8FromUtf16(text, 128), c.text);
    ParamValue back = -1.0;
    ASSERT_EQ(controller.getParamValueByString(c.id, text, back), kResultOk) << c.text;
    EXPECT_DOUBLE_EQ(back, c.normalized) << c.text;
  }
  String128 text{};
  CopyUtf8ToUtf16Field("loud", text);
  ParamValue value = 0.0;
  // Text Gain cannot parse fails with kResultFalse, while an unknown ID is an invalid argument.
  EXPECT_EQ(controller.getParamValueByString(HookRecordingPlugin::kGain, text, value), kResultFalse);
  EXPECT_EQ(controller.getParamStringByValue(77, 0.5, text), kInvalidArgument);
}

TEST_F(WrapperHostTest, AChangedLatencyReachesTheHostOnTheUserInterfaceTick)
{
  // A host that never read a latency reads the one it gets when it asks.
  std::thread([&] { plugin.ReportLatency(7); }).join();
  // The join finishes the report before the tick runs, so the tick sees the new value.
  plugin.OnTimerTick();
  EXPECT_TRUE(hosted.handler.restartFlags.empty());
  EXPECT_EQ(hosted.processor()->getLatencySamples(), 7u);

  // Reported from a block on the audio thread; the host hears of it on the tick.
  std::thread([&] { plugin.ReportLatency(5); }).join();
  EXPECT_TRUE(hosted.handler.restartFlags.empty());
  plugin.OnTimerTick();
  // A restart is asked for only after the host has read a latency and the value differs from the
  // one it last had. Reading it again brings the host up to date.
  EXPECT_EQ(hosted.handler.restartFlags, (std::vector<int32>{kLatencyChanged}));
  EXPECT_EQ(hosted.processor()->getLatencySamples(), 5u);

  // The same value again, or two changes between ticks, ask once at most.
  plugin.ReportLatency(5);
  plugin.OnTimerTick();
  EXPECT_EQ(hosted.handler.restartFlags.size(), 1u);
  // Two reports between ticks leave one pending change, so the first tick sends one restart and
  // the second has nothing left to send.
  plugin.ReportLatency(9);
  plugin.ReportLatency(11);
  plugin.OnTimerTick();
  plugin.OnTimerTick();
  EXPECT_EQ(hosted.handler.restartFlags.size(), 2u);
  EXPECT_EQ(hosted.processor()->getLatencySamples(), 11u);

  // The host's own save, activation and processing calls never ask; the tick does.
  plugin.ReportLatency(3);
  MemoryStream saved;
  EXPECT_EQ(hosted.component()->getState(&saved), kResultOk);
  EXPECT_EQ(hosted.component()->setActive(true), kResultOk);
  EXPECT_EQ(hosted.processor()->setProcessing(false), kResultOk);
  EXPECT_EQ(hosted.component()->setActive(false), kResultOk);
  // None of the host's own calls sent the pending change; it is still pending until the next tick.
  EXPECT_EQ(hosted.handler.restartFlags.size(), 2u);
  plugin.OnTimerTick();
  EXPECT_EQ(hosted.handler.restartFlags.size(), 3u);

  // A host that asked has the latency: there is nothing to tell it.
  plugin.ReportLatency(6);
  // The host's own read brings it up to date, so the tick finds nothing to tell it.
  EXPECT_EQ(hosted.processor()->getLatencySamples(), 6u);
  plugin.OnTimerTick();
  EXPECT_EQ(hosted.handler.restartFlags.size(), 3u);

  // Without a handler nothing is told; the next handler hears of what changed meanwhile.
  hosted.controller()->setComponentHandler(nullptr);
  plugin.ReportLatency(0);
  // With no handler the change is not dropped; it stays pending and goes to the handler set next.
  plugin.OnTimerTick();
  EXPECT_EQ(hosted.handler.restartFlags.size(), 3u);
  hosted.controller()->setComponentHandler(&hosted.handler);
  plugin.OnTimerTick();
  EXPECT_EQ(hosted.handler.restartFlags.size(), 4u);
  EXPECT_EQ(hosted.processor()->getLatencySamples(), 0u);
}

TEST_F(WrapperHostTest, TheTailIsReportedWhenTheHostAsks)
{
  EXPECT_EQ(hosted.processor()->getTailSamples(), 0u);
  plugin.SetTailSize(0xFFFFFF);
  // 0xFFFFFF is 16777215, and the processor returns the tail exactly as set.
  EXPECT_EQ(hosted.processor()->getTailSamples(), 16777215u);
}

TEST(WrapperHostKindTest, TheHostKindComesFromTheHostsName)
{
  struct Case
  {
    std::string name;
    iplug::EHost kind;
  };
  // The two WaveLab names map to different kinds, so the match must tell them apart. GetHostName
  // keeps each name exactly as given.
  const Case cases[] = {
    {"Cubase 13", iplug::kHostCubase},
    {"Logic Pro", iplug::kHostLogic},
    {"WaveLab Pro 12", iplug::kHostWaveLab},
    {"WaveLab Elements 12", iplug::kHostWaveLabElements},
    {"REAPER", iplug::kHostReaper},
    {"Some Host", iplug::kHostUnknown},
  };
  for (const Case& c : cases)
  {
    HostedInstance<HookRecordingPlugin> hosted(new HookRecordingPlugin, c.name);
    EXPECT_EQ(hosted.plugin->GetHost(), c.kind) << c.name;
    EXPECT_EQ(hosted.plugin->GetHostName(), c.name);
  }

  auto* plugin = new HookRecordingPlugin;
  // Made directly and initialized with no host object, so the kind stays uninitialized. Released
  // without terminate.
  static_cast<IComponent*>(plugin)->initialize(nullptr);
  EXPECT_EQ(plugin->GetHost(), iplug::kHostUninit);
  plugin->release();
}

} // namespace
