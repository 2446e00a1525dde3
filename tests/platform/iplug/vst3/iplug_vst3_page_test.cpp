// The page's side of the VST 3 wrapper as a host sees it: the page's gestures and values
// through the host's component handler, the host's channel name as the track name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/vst3/page_bridge_access.h"
#include "platform/vst3_sdk/iinfo_listener.h"
#include "tests/platform/iplug/vst3/channel_context_list.h"
#include "tests/platform/iplug/vst3/hook_recording_plugin.h"
#include "tests/platform/iplug/vst3/hosted_instance.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::ChannelContextList;
using talvik::testing::HookRecordingPlugin;
using talvik::testing::HostedInstance;
using Lines = std::vector<std::string>;
using ChannelContext::IInfoListener;

class WrapperPageTest : public ::testing::Test
{
protected:
  // hosted is declared before bridge, so it is built before this initializer queries its
  // component. The bridge holds a reference that the destructor gives back.
  WrapperPageTest() : bridge(QueryInterface<iplug::IPageBridgeAccess>(hosted.component()))
  {
    // Hooks run while setting up are cleared so that each test sees only what the page caused.
    plugin.hooks.clear();
  }
  ~WrapperPageTest() override { bridge->release(); }

  // As the page posts it, through the bridge a stand-in host reaches.
  void Post(const std::string& message) { bridge->pageMessage(message.data(), static_cast<uint32>(message.size())); }

  Lines& Edits() { return hosted.handler.edits; }

  HostedInstance<HookRecordingPlugin> hosted{new HookRecordingPlugin, "Test Host"};
  HookRecordingPlugin& plugin = *hosted.plugin;
  iplug::IPageBridgeAccess* bridge;
};

TEST_F(WrapperPageTest, ThePagesGestureReachesTheHostAsBeginPerformAndEnd)
{
  // BPCFUI, SPVFUI and EPCFUI become begin, perform and end at the handler. The two value messages
  // run one hook each, and 0.5 on Gain's 0 to 10 range gives 5.0.
  Post(R"({"msg":"BPCFUI","paramIdx":0})");
  Post(R"({"msg":"SPVFUI","paramIdx":0,"value":0.25})");
  Post(R"({"msg":"SPVFUI","paramIdx":0,"value":0.5})");
  Post(R"({"msg":"EPCFUI","paramIdx":0})");

  EXPECT_EQ(Edits(), (Lines{"begin 0", "perform 0 0.250000", "perform 0 0.500000", "end 0"}));
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kGain)->Value(), 5.0);
  EXPECT_EQ(hosted.controller()->getParamNormalized(HookRecordingPlugin::kGain), 0.5);
  ASSERT_EQ(plugin.hooks.size(), 2u);
  EXPECT_EQ(plugin.hooks[1].paramIdx, HookRecordingPlugin::kGain);
  EXPECT_EQ(plugin.hooks[1].source, iplug::EParamSource::kPage);
  // The page's own value goes back to it only when the host sends it.
  EXPECT_TRUE(hosted.view.scripts.empty());
}

// The host hears the page's value held within 0..1; the controller shows what the
// plug-in uses after rounding to the step.
TEST_F(WrapperPageTest, APageValueWithoutAGestureReachesTheHostAlone)
{
  struct Case
  {
    int paramIdx;
    double value;
    std::string edit;
    ParamValue controllerValue;
  };
  // The host hears each value held within 0..1, e.g. 1.7 as 1.0 and -0.3 as 0.0. Mode's 0.4 goes
  // to the host unrounded, while the controller shows the item it rounds to, 0.5.
  const Case cases[] = {
    {HookRecordingPlugin::kSwitch, 1.0, "perform 2 1.000000", 1.0},
    {HookRecordingPlugin::kMode, 0.4, "perform 1 0.400000", 0.5},
    {HookRecordingPlugin::kGain, 1.7, "perform 0 1.000000", 1.0},
    {HookRecordingPlugin::kGain, -0.3, "perform 0 0.000000", 0.0},
  };
  for (const Case& c : cases)
  {
    Edits().clear();
    // std::to_string writes six decimals, so 0.4 is posted as 0.400000, a plain JSON number.
    Post(R"({"msg":"SPVFUI","paramIdx":)" + std::to_string(c.paramIdx) + R"(,"value":)" + std::to_string(c.value) + "}");
    EXPECT_EQ(Edits(), Lines{c.edit}) << c.paramIdx << " " << c.value;
    EXPECT_EQ(hosted.controller()->getParamNormalized(static_cast<ParamID>(c.paramIdx)), c.controllerValue)
      << c.paramIdx << " " << c.value;
  }
}

TEST_F(WrapperPageTest, WhatThePageCannotTouchNeverReachesTheHost)
{
  // 3 is one past the plug-in's last index and -1 is below the first. None of these may begin,
  // perform or end an edit, or set the bypass.
  for (const std::string index : {"3", "-1", "2147418112"})  // the last is the host bypass's ID
  {
    Post(R"({"msg":"BPCFUI","paramIdx":)" + index + "}");
    Post(R"({"msg":"SPVFUI","paramIdx":)" + index + R"(,"value":1})");
    Post(R"({"msg":"EPCFUI","paramIdx":)" + index + "}");
  }
  // A value sent as a JSON string is ignored, like the indices above.
  Post(R"({"msg":"SPVFUI","paramIdx":0,"value":"1"})");
  EXPECT_TRUE(Edits().empty());
  EXPECT_FALSE(plugin.IsHostBypassed());
  EXPECT_TRUE(plugin.hooks.empty());
}

TEST_F(WrapperPageTest, WithoutAComponentHandlerThePageStillSetsItsValue)
{
  hosted.controller()->setComponentHandler(nullptr);
  Post(R"({"msg":"BPCFUI","paramIdx":1})");
  Post(R"({"msg":"SPVFUI","paramIdx":1,"value":1})");
  Post(R"({"msg":"EPCFUI","paramIdx":1})");
  // Mode's 1 reaches the plug-in as its last item, 2, and the controller shows 1.0 even though the
  // host is told nothing.
  EXPECT_EQ(plugin.GetParam(HookRecordingPlugin::kMode)->Value(), 2.0);
  EXPECT_EQ(hosted.controller()->getParamNormalized(HookRecordingPlugin::kMode), 1.0);
  EXPECT_TRUE(Edits().empty());
}

TEST(WrapperChannelContextTest, TheListenerIsTheSameObjectAsTheController)
{
  HostedInstance<HookRecordingPlugin> hosted{new HookRecordingPlugin, "Test Host"};
  IInfoListener* listener = QueryInterface<IInfoListener>(hosted.controller());
  ASSERT_NE(listener, nullptr);
  FUnknown* viaListener = QueryInterface<FUnknown>(listener);
  FUnknown* viaController = QueryInterface<FUnknown>(hosted.controller());
  EXPECT_EQ(viaListener, viaController);
  viaListener->release();
  viaController->release();
  // The listener's count is the object's: a held listener keeps it alive.
  const uint32 held = hosted.plugin->addRef();
  EXPECT_EQ(listener->addRef(), held + 1);
  EXPECT_EQ(listener->release(), held);
  hosted.plugin->release();
  listener->release();
}

class WrapperChannelContextNameTest : public ::testing::Test
{
protected:
  WrapperChannelContextNameTest() : listener(QueryInterface<IInfoListener>(hosted.controller())) {}
  ~WrapperChannelContextNameTest() override { listener->release(); }

  // Builds a list that holds only the channel-name key.
  tresult SendName(const std::u16string& name)
  {
    ChannelContextList list;
    list.texts[ChannelContext::kChannelNameKey] = name;
    return listener->setChannelContextInfos(&list);
  }

  HostedInstance<HookRecordingPlugin> hosted{new HookRecordingPlugin, "Test Host"};
  IInfoListener* listener;
};

TEST_F(WrapperChannelContextNameTest, TheChannelNameBecomesTheTrackNameWithWhatIsBrokenReplaced)
{
  const std::u16string x127(127, u'x');
  struct Case
  {
    const char* what;
    std::u16string name;
    std::string trackName;
  };
  // A lone surrogate becomes the UTF-8 replacement character (EF BF BD). Names are cut at 128
  // UTF-16 units, so 300 'y' give 128 bytes. After 127 'x' a pair's high half is the 128th unit,
  // and cut off alone it is replaced.
  const Case cases[] = {
    {"plain", u"Gtr 1", "Gtr 1"},
    {"beyond ASCII", u"Bass \u00E9 \U0001F3B8", "Bass \xC3\xA9 \xF0\x9F\x8E\xB8"},
    {"a lone high surrogate", {u'a', char16_t{0xD800}, u'b'}, "a\xEF\xBF\xBD" "b"},
    {"a lone low surrogate", {char16_t{0xDC00}, u'b'}, "\xEF\xBF\xBD" "b"},
    {"over-long, cut at the field without a terminator", std::u16string(300, u'y'), std::string(128, 'y')},
    {"over-long, cut inside a pair", x127 + u"\U0001F3B8", std::string(127, 'x') + "\xEF\xBF\xBD"},
    {"empty", u"", ""},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(SendName(c.name), kResultOk) << c.what;
    EXPECT_EQ(hosted.plugin->GetTrackName(), c.trackName) << c.what;
  }
}

TEST_F(WrapperChannelContextNameTest, AContextWithoutANameKeepsTheNameAndNoListIsRefused)
{
  ASSERT_EQ(SendName(u"Gtr 1"), kResultOk);
  // A list without the channel-name key succeeds and keeps the name; a null list is refused and
  // keeps it too.
  ChannelContextList recoloured;
  recoloured.texts["channel index namespace"] = u"Audio";
  EXPECT_EQ(listener->setChannelContextInfos(&recoloured), kResultOk);
  EXPECT_EQ(listener->setChannelContextInfos(nullptr), kInvalidArgument);
  EXPECT_EQ(hosted.plugin->GetTrackName(), "Gtr 1");
}

} // namespace
