// A host's edits through the edit controller on its user-interface thread, with no GLib
// loop and no block between the edit and what the host asks next.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

enum class HostStage
{
  kFresh,
  kActive,
  kDeactivated,
};

// The plug-in at a stage of a host's session: never set up; set up, active and processing
// after a block; or all of that and then switched off again.
void BringTo(HostedTalvik& hosted, HostStage stage)
{
  if (stage == HostStage::kFresh)
    return;
  ProcessSetup setup{kRealtime, kSample64, 256, 48000.0};
  ASSERT_EQ(hosted.processor()->setupProcessing(setup), kResultOk);
  ASSERT_EQ(hosted.component()->setActive(true), kResultOk);
  ASSERT_EQ(hosted.processor()->setProcessing(true), kResultOk);
  talvik::testing::ProcessBlock block(256, 2);
  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  if (stage == HostStage::kDeactivated)
  {
    ASSERT_EQ(hosted.processor()->setProcessing(false), kResultOk);
    ASSERT_EQ(hosted.component()->setActive(false), kResultOk);
  }
}

std::string StateText(const std::vector<uint8>& state)
{
  return std::string(state.begin() + 4, state.end() - 4);
}

TEST(ControllerEditTest, AnEditIsInTheStateTheSoundAndThePageBeforeAnyBlock)
{
  const struct
  {
    const char* what;
    HostStage stage;
  } stages[] = {
    {"never set up", HostStage::kFresh},
    {"active", HostStage::kActive},
    {"deactivated", HostStage::kDeactivated},
  };
  for (const auto& stage : stages)
  {
    SCOPED_TRACE(stage.what);
    HostedTalvik hosted;
    BringTo(hosted, stage.stage);
    hosted.view.scripts.clear();

    ASSERT_EQ(hosted.controller()->setParamNormalized(kParamDist, 0.9), kResultOk);
    ASSERT_EQ(hosted.controller()->setParamNormalized(kParamDryWet, 0.25), kResultOk);

    const std::string text = StateText(hosted.SaveState());
    EXPECT_NE(text.find(R"({"name":"Dist","value":0.9})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"name":"Dry / Wet","value":25.0})"), std::string::npos) << text;
    for (int channel = 0; channel < 2; ++channel)
      EXPECT_EQ(hosted.plugin->GetCircuitChannel(channel).Settings().distAmount, 0.9);
    EXPECT_EQ(hosted.plugin->DryWet(), 0.25);
    EXPECT_EQ(hosted.view.scripts, (std::vector<std::string>{"SPVFD(3, 0.900000)", "SPVFD(10, 0.250000)"}));
    EXPECT_EQ(hosted.ControllerValue(kParamDist), 0.9);
    EXPECT_TRUE(hosted.handler.edits.empty());
  }
}

TEST(ControllerEditTest, ThePagesEditHandedBackByTheHostChangesNothingMore)
{
  HostedTalvik hosted;
  BringTo(hosted, HostStage::kActive);
  // "Oversampling" from the page: the host hears the page's value and sets it back.
  hosted.PostPageMessage(R"({"msg":"SPVFUI","paramIdx":9,"value":0.2})");
  ASSERT_EQ(hosted.handler.edits, std::vector<std::string>{"perform 9 0.200000"});
  EXPECT_EQ(hosted.Value(kParamOversampling), kOversampling2x);

  // The next block takes the change; the value handed back then asks for no second one.
  talvik::testing::ProcessBlock block(256, 2);
  ASSERT_EQ(hosted.processor()->process(block.data), kResultOk);
  ASSERT_FALSE(hosted.plugin->OversamplingChangePending());
  hosted.view.scripts.clear();
  ASSERT_EQ(hosted.controller()->setParamNormalized(kParamOversampling, 0.2), kResultOk);
  EXPECT_FALSE(hosted.plugin->OversamplingChangePending());
  EXPECT_TRUE(hosted.view.scripts.empty());
  EXPECT_EQ(hosted.handler.edits.size(), 1u);
}

TEST(ControllerEditTest, APresetRecalledOnThePageReachesTheControllerAndTheHost)
{
  const struct
  {
    const char* what;
    bool editedBefore;
    bool valuesChanged;
  } cases[] = {
    {"after edits", true, true},
    {"at the defaults already", false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    HostedTalvik hosted;
    BringTo(hosted, HostStage::kActive);
    if (c.editedBefore)
    {
      ASSERT_EQ(hosted.controller()->setParamNormalized(kParamDist, 0.9), kResultOk);
      ASSERT_EQ(hosted.controller()->setParamNormalized(kParamDryWet, 0.25), kResultOk);
    }
    hosted.handler.restartFlags.clear();

    hosted.PostPageMessage(talvik::testing::PageRequest(kMsgTagLoadFactoryPreset, "Empty"));

    // What the host reads and could send back is what the plug-in now holds.
    for (int i = 0; i < kParameterCount; ++i)
      EXPECT_EQ(hosted.ControllerValue(static_cast<ParamID>(i)), hosted.plugin->GetParam(i)->GetNormalized()) << i;
    EXPECT_EQ(hosted.ControllerValue(kParamDist), 0.0);
    const bool asked = std::find(hosted.handler.restartFlags.begin(), hosted.handler.restartFlags.end(),
                                 kParamValuesChanged) != hosted.handler.restartFlags.end();
    EXPECT_EQ(asked, c.valuesChanged);
  }
}

} // namespace
