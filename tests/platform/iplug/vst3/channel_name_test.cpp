// The host's channel name on the plug-in's page: what the channel context gives is the
// "trackname" of the next information record.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/vst3_sdk/iinfo_listener.h"
#include "tests/platform/iplug/vst3/channel_context_list.h"
#include "tests/platform/iplug/vst3/hosted_talvik.h"
#include "testing/base64_text.h"
#include "testing/page_data_call.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using talvik::testing::ChannelContextList;

// The information record of the last page load, read as JSON; null when there is none.
nlohmann::json LastRecord(const std::vector<std::string>& scripts)
{
  for (auto script = scripts.rbegin(); script != scripts.rend(); ++script)
  {
    const auto call = talvik::testing::ParsePageDataCall(*script);
    if (call && call->msgTag == -2)
      return nlohmann::json::parse(talvik::testing::BytesOfBase64(call->base64));
  }
  return nullptr;
}

TEST(ChannelNameTest, TheHostsChannelNameReachesThePageWithTheNextRecord)
{
  talvik::testing::HostedTalvik hosted;
  ChannelContext::IInfoListener* listener = QueryInterface<ChannelContext::IInfoListener>(hosted.controller());
  ASSERT_NE(listener, nullptr);

  hosted.plugin->HandlePageLoaded();
  EXPECT_EQ(LastRecord(hosted.view.scripts).at("trackname"), "");

  struct Case
  {
    std::u16string channelName;
    std::string trackName;
  };
  const Case cases[] = {
    {u"Gtr \u00E9 1", "Gtr \xC3\xA9 1"},
    {{u'<', char16_t{0xD800}, u'"', u'>'}, "<\xEF\xBF\xBD\">"},
  };
  for (const Case& c : cases)
  {
    ChannelContextList list;
    list.texts[ChannelContext::kChannelNameKey] = c.channelName;
    ASSERT_EQ(listener->setChannelContextInfos(&list), kResultOk);
    hosted.plugin->HandlePageLoaded();
    EXPECT_EQ(LastRecord(hosted.view.scripts).at("trackname"), c.trackName);
  }
  listener->release();
}

} // namespace
