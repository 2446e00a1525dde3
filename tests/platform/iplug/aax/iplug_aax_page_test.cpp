/*
 * Checks the paths between the page and the host. Gesture messages from the page become touch, set
 * and release requests on the host's automation delegate. The track name follows the host's
 * notification, and page resizes reach the host's view container only when the size changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/iplug/aax/test_aax_plugin.h"
#include "tools/aax_host/stand_in_controller.h"

namespace
{

using talvik::aax_host::StandInController;
using talvik::testing::TestAAXPlugin;
using Lines = std::vector<std::string>;

// The host's automation as the page's gestures and values reach it, in order.
class GestureHost : public AAX_IAutomationDelegate
{
public:
  AAX_Result PostSetValueRequest(const char* parameterID, double value) override
  {
    // std::to_string prints six decimals, so 0.5 is recorded as "set 3 0.500000".
    requests.push_back("set " + std::string(parameterID) + " " + std::to_string(value));
    return AAX_SUCCESS;
  }
  AAX_Result PostTouchRequest(const char* parameterID) override
  {
    requests.push_back("touch " + std::string(parameterID));
    return AAX_SUCCESS;
  }
  AAX_Result PostReleaseRequest(const char* parameterID) override
  {
    requests.push_back("release " + std::string(parameterID));
    return AAX_SUCCESS;
  }

  Lines requests;
};

TEST(AAXPageTest, ThePagesGestureReachesTheHostAsTouchValueAndRelease)
{
  TestAAXPlugin plugin;
  GestureHost host;
  StandInController controller(48000.0, AAX_eStemFormat_Stereo);
  // GestureHost is passed as the automation delegate, so the page's requests land in its list.
  ASSERT_EQ(plugin.Initialize(&controller, &host), AAX_SUCCESS);
  // Drops the initialization events, so only what the messages cause is compared.
  plugin.events.clear();

  // Page index 2 goes to the host as ID "3", the index plus one.
  plugin.HandlePageMessage(R"({"msg":"BPCFUI","paramIdx":2})");
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":2,"value":0.5})");
  plugin.HandlePageMessage(R"({"msg":"EPCFUI","paramIdx":2})");
  // Index 3 is past the three parameters, so this gesture sends no request.
  plugin.HandlePageMessage(R"({"msg":"BPCFUI","paramIdx":3})");

  EXPECT_EQ(host.requests, (Lines{"touch 3", "set 3 0.500000", "release 3"}));
  // The page's 0.5 is stored at once and Mode holds item 1. The hook hears of it once, besides the
  // set request to the host.
  EXPECT_EQ(plugin.GetParam(2)->Value(), 1.0);
  EXPECT_EQ(plugin.events, Lines{"change 2 3 -1"});
  // The page's own value goes back to it only when the host answers with an update.
  EXPECT_TRUE(plugin.pageLog.empty());
}

TEST(AAXPageTest, TheTrackNameComesFromTheHostsNotification)
{
  TestAAXPlugin plugin;
  EXPECT_EQ(plugin.GetTrackName(), "");
  // The name holds non-ASCII bytes, which must come back exactly as given.
  const std::string name = "Gtr \xC3\xA9 1";
  EXPECT_EQ(plugin.NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, name.data(),
                                        static_cast<uint32_t>(name.size())),
            AAX_SUCCESS);
  EXPECT_EQ(plugin.GetTrackName(), name);
  // Other notification IDs succeed and leave the name alone.
  EXPECT_EQ(plugin.NotificationReceived(AAX_FourCharCode("othr"), "x", 1), AAX_SUCCESS);
  EXPECT_EQ(plugin.GetTrackName(), name);
  // Null data of size zero clears the name.
  plugin.NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, nullptr, 0);
  EXPECT_EQ(plugin.GetTrackName(), "");
}

// The host's window hears of a size only when it differs from the last one passed on.
TEST(AAXPageTest, ThePagesSizeReachesTheHostsWindowOnlyWhenItChanges)
{
  TestAAXPlugin plugin;
  struct Container : AAX_IViewContainer
  {
    AAX_Result SetViewSize(float width, float height) override
    {
      sizes.push_back(std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)));
      return AAX_SUCCESS;
    }
    Lines sizes;
  } container;
  plugin.viewInterface.SetViewContainer(&container);

  for (const auto& [width, height] : {std::pair{900, 900}, std::pair{900, 900}, std::pair{612, 400}, std::pair{600, 400}})
    plugin.ResizeEditorFromPage(width, height);
  EXPECT_EQ(container.sizes, (Lines{"900x900", "612x400", "600x400"}));
  // The web view still gets all four sizes, including the repeat.
  EXPECT_EQ(plugin.webView.viewSizes.size(), 4u);
}

} // namespace
