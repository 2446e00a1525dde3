/*
 * Checks the processing side of the AAX base through TestAAXPlugin and StandInController.
 * Initialization takes the rate, stem format and host name from the controller and sends a reset.
 * Render calls through StaticRenderAudio raise the block size, with a reset before processing.
 * Master bypass passes audio through delayed by the reported latency. Host updates, lookups and
 * set requests check IDs and values before changing anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/iplug/aax/render_context.h"
#include "tests/platform/iplug/aax/test_aax_plugin.h"
#include "tools/aax_host/stand_in_controller.h"

namespace
{

using talvik::aax_host::StandInController;
using talvik::testing::RenderContext;
using talvik::testing::TestAAXPlugin;
using Events = std::vector<std::string>;

class AAXProcessingTest : public ::testing::Test
{
protected:
  // Uses the controller both as controller and as automation delegate. Clearing events afterwards
  // leaves each test only the hooks it causes itself.
  void Initialize()
  {
    ASSERT_EQ(plugin.Initialize(&controller, &controller), AAX_SUCCESS);
    plugin.events.clear();
  }

  TestAAXPlugin plugin;
  // The host name string makes GetHost report Pro Tools.
  StandInController controller{96000.0, AAX_eStemFormat_Stereo, "Pro Tools 2024.6"};
};

TEST_F(AAXProcessingTest, InitialisationTakesTheHostFactsThenSendsTheResetNotification)
{
  ASSERT_EQ(plugin.Initialize(&controller, &controller), AAX_SUCCESS);
  // The first reset uses a block size of 512 before any render call.
  EXPECT_EQ(plugin.events, Events{"reset 512 96000.000000"});
  EXPECT_EQ(plugin.GetSampleRate(), 96000.0);
  EXPECT_EQ(plugin.GetHost(), iplug::kHostProTools);
  EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kInput), 2);
  EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput), 2);
}

TEST_F(AAXProcessingTest, AMonoInstanceConnectsOneChannel)
{
  StandInController mono(44100.0, AAX_eStemFormat_Mono);
  // No automation delegate is needed for initialization to succeed.
  ASSERT_EQ(plugin.Initialize(&mono, nullptr), AAX_SUCCESS);
  EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kInput), 1);
  EXPECT_EQ(plugin.CountConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput), 1);
  EXPECT_EQ(plugin.events, Events{"reset 512 44100.000000"});
}

TEST_F(AAXProcessingTest, InitialisationWithoutAControllerDoesNothing)
{
  // Without a controller it fails with AAX_ERROR_NULL_OBJECT and no hook runs.
  EXPECT_EQ(plugin.Initialize(nullptr, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_TRUE(plugin.events.empty());
}

TEST_F(AAXProcessingTest, ALongerRenderCallRaisesTheBlockSizeAndResetsFirst)
{
  Initialize();
  // The block size only grows: 1024 frames exceed 512, so reset comes first. 600 fits inside 1024,
  // so there is no reset. 1025 raises the size again.
  const struct
  {
    int frames;
    Events events;
  } calls[] = {
    {512, {"process 512 512"}},
    {1024, {"reset 1024 96000.000000", "process 1024 1024"}},
    {600, {"process 600 1024"}},
    {1025, {"reset 1025 96000.000000", "process 1025 1025"}},
  };
  for (const auto& call : calls)
  {
    SCOPED_TRACE(call.frames);
    plugin.events.clear();
    RenderContext context(&plugin, 2, call.frames);
    context.Render();
    EXPECT_EQ(plugin.events, call.events);
    // The last sample comes out at half the input, showing ProcessBlock ran.
    EXPECT_EQ(context.outputs[1].back(), 0.5 * context.inputs[1].back());
  }
}

TEST_F(AAXProcessingTest, OneRenderCallServesEveryInstanceItCarries)
{
  Initialize();
  TestAAXPlugin second;
  StandInController secondController(48000.0, AAX_eStemFormat_Mono);
  second.Initialize(&secondController, nullptr);
  second.events.clear();
  RenderContext first(&plugin, 2, 256);
  RenderContext other(&second, 1, 128);
  // Two instances in one call, each with its own frame count and channel layout.
  void* const instances[] = {&first.info, &other.info};
  iplug::AAX_CIPlugParameters::StaticRenderAudio(instances, instances + 2);
  // Neither call exceeds 512 frames, so each instance keeps its block size and processes without a
  // reset.
  EXPECT_EQ(plugin.events, Events{"process 256 512"});
  EXPECT_EQ(second.events, Events{"process 128 512"});
}

TEST_F(AAXProcessingTest, MasterBypassPassesTheAudioThroughWithoutProcessing)
{
  Initialize();
  ASSERT_EQ(plugin.UpdateParameterNormalizedValue("MasterBypass", 1.0), AAX_SUCCESS);
  EXPECT_TRUE(plugin.IsMasterBypassed());
  double value = -1.0;
  plugin.GetParameterNormalizedValue("MasterBypass", &value);
  EXPECT_EQ(value, 1.0);

  RenderContext bypassed(&plugin, 2, 2048);
  bypassed.Render();
  // With bypass on, outputs equal inputs exactly; zero latency means no delay.
  EXPECT_EQ(bypassed.outputs, bypassed.inputs);
  // The block size still follows the host, so that switching bypass off finds it prepared.
  EXPECT_EQ(plugin.events, Events{"reset 2048 96000.000000"});
  // The host's bypass is none of the plug-in's parameters and the page never hears of it.
  plugin.OnUserInterfaceTimerTick();
  EXPECT_EQ(plugin.pageLog, Events{"idle"});

  plugin.events.clear();
  // Turning bypass off takes effect at the next render, which processes with the 2048 block size
  // already set.
  plugin.UpdateParameterNormalizedValue("MasterBypass", 0.0);
  RenderContext processed(&plugin, 2, 64);
  processed.Render();
  EXPECT_EQ(plugin.events, Events{"process 64 2048"});
  EXPECT_EQ(processed.outputs[0][10], 0.5 * processed.inputs[0][10]);
}

// The host compensates the latency the plug-in reports, so the audio its bypass passes
// keeps it, continuing from the audio of the blocks before.
TEST_F(AAXProcessingTest, MasterBypassDelaysTheAudioByTheReportedLatency)
{
  Initialize();
  plugin.ReportLatency(5);
  RenderContext processed(&plugin, 2, 64);
  processed.Render();

  ASSERT_EQ(plugin.UpdateParameterNormalizedValue("MasterBypass", 1.0), AAX_SUCCESS);
  RenderContext bypassed(&plugin, 2, 64);
  bypassed.Render();
  for (size_t c = 0; c < 2; ++c)
    for (size_t n = 0; n < 64; ++n)
    {
      // With a latency of 5, the first five outputs are the last five inputs of the processed
      // block, indices 59..63. Output n = 5 onward is this block's input n - 5, so the delay line
      // was also fed while processing.
      const double expected = n < 5 ? processed.inputs[c][64 - 5 + n] : bypassed.inputs[c][n - 5];
      ASSERT_EQ(bypassed.outputs[c][n], expected) << c << " " << n;
    }
}

TEST_F(AAXProcessingTest, HostUpdatesStoreTheValueAndTellTheHook)
{
  Initialize();
  const struct
  {
    const char* id;
    double normalized;
    int paramIdx;
    double plain;
  } cases[] = {
    {"1", 0.75, 0, 6.0}, {"1", -1.0, 0, -12.0}, {"2", 0.6, 1, 1.0}, {"2", 0.4, 1, 0.0},
    {"3", 0.5, 2, 1.0},  {"3", 1.5, 2, 2.0},    {"3", 0.24, 2, 0.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.normalized));
    plugin.events.clear();
    ASSERT_EQ(plugin.UpdateParameterNormalizedValue(c.id, c.normalized), AAX_SUCCESS);
    EXPECT_EQ(plugin.GetParam(c.paramIdx)->Value(), c.plain);
    // Each host update tells the hook once, with sample offset -1.
    EXPECT_EQ(plugin.events, Events{"change " + std::to_string(c.paramIdx) + " 1 -1"});
  }
}

TEST_F(AAXProcessingTest, UpdatesOfUnknownParametersOrUnusableValuesChangeNothing)
{
  Initialize();
  const struct
  {
    const char* id;
    double value;
    AAX_Result result;
  } cases[] = {
    {"0", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},   {"4", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},
    {"12", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},  {"01", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},
    {"1x", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},  {" 1", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},
    {"", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},    {"Gain", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},
    {"99999999999999999999", 0.5, AAX_ERROR_INVALID_PARAMETER_ID},
    {nullptr, 0.5, AAX_ERROR_NULL_OBJECT},
    {"1", std::numeric_limits<double>::quiet_NaN(), AAX_ERROR_INVALID_ARGUMENT},
    {"1", std::numeric_limits<double>::infinity(), AAX_ERROR_INVALID_ARGUMENT},
    {"MasterBypass", std::numeric_limits<double>::quiet_NaN(), AAX_ERROR_INVALID_ARGUMENT},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.id ? c.id : "(null)");
    EXPECT_EQ(plugin.UpdateParameterNormalizedValue(c.id, c.value), c.result);
  }
  EXPECT_TRUE(plugin.events.empty());
  // Gain still holds its 0 dB default after every refused update.
  EXPECT_EQ(plugin.GetParam(0)->Value(), 0.0);
  EXPECT_FALSE(plugin.IsMasterBypassed());
  plugin.OnUserInterfaceTimerTick();
  // Refused updates queue nothing for the page.
  EXPECT_EQ(plugin.pageLog, Events{"idle"});
}

TEST_F(AAXProcessingTest, HostsSeeTheParametersAndTheMasterBypass)
{
  int32_t count = 0;
  ASSERT_EQ(plugin.GetNumberOfParameters(&count), AAX_SUCCESS);
  // Three plug-in parameters, plus MasterBypass as the last index.
  EXPECT_EQ(count, 4);
  const char* expectedIDs[] = {"1", "2", "3", "MasterBypass"};
  const char* expectedNames[] = {"Gain", "Switch", "Mode", "Master Bypass"};
  for (int32_t index = 0; index < count; ++index)
  {
    char id[16] = {};
    char name[32] = {};
    ASSERT_EQ(plugin.GetParameterIDFromIndex(index, id, sizeof id), AAX_SUCCESS);
    EXPECT_STREQ(id, expectedIDs[index]);
    ASSERT_EQ(plugin.GetParameterName(id, name, sizeof name), AAX_SUCCESS);
    EXPECT_STREQ(name, expectedNames[index]);
  }
  char id[16] = "untouched";
  EXPECT_EQ(plugin.GetParameterIDFromIndex(4, id, sizeof id), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(plugin.GetParameterIDFromIndex(-1, id, sizeof id), AAX_ERROR_INVALID_PARAMETER_ID);
  char small[4] = "xxx";
  // A four-byte buffer cannot hold "Gain" and its terminator, so the call fails and leaves the
  // buffer an empty string.
  EXPECT_EQ(plugin.GetParameterName("1", small, sizeof small), AAX_ERROR_INVALID_ARGUMENT);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(plugin.GetParameterName("7", small, sizeof small), AAX_ERROR_INVALID_PARAMETER_ID);

  double value = -1.0;
  ASSERT_EQ(plugin.GetParameterNormalizedValue("1", &value), AAX_SUCCESS);
  // Gain's default of 0 dB sits halfway between -12 and 12.
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(plugin.GetParameterNormalizedValue("1", nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AAXProcessingTest, SettingAValueAsksTheHostsAutomation)
{
  // Before initialization there is no automation to ask, yet the call still succeeds.
  EXPECT_EQ(plugin.SetParameterNormalizedValue("2", 1.0), AAX_SUCCESS);  // no automation yet: nobody hears
  Initialize();
  EXPECT_EQ(plugin.SetParameterNormalizedValue("2", 1.0), AAX_SUCCESS);
  EXPECT_EQ(plugin.SetParameterNormalizedValue("MasterBypass", 1.0), AAX_SUCCESS);
  // An unknown ID is refused and never sent to the host.
  EXPECT_EQ(plugin.SetParameterNormalizedValue("9", 1.0), AAX_ERROR_INVALID_PARAMETER_ID);
  const std::vector<std::pair<std::string, double>> expected = {{"2", 1.0}, {"MasterBypass", 1.0}};
  EXPECT_EQ(controller.SetValueRequests(), expected);
  // The value itself changes only with the host's update.
  EXPECT_EQ(plugin.GetParam(1)->Value(), 0.0);
  EXPECT_TRUE(plugin.events.empty());
}

TEST_F(AAXProcessingTest, ReportedLatencyReachesTheHostsControllerOnceThereIsOne)
{
  plugin.ReportLatency(3);
  // The latency is stored even before there is a controller.
  EXPECT_EQ(plugin.GetLatency(), 3);
  EXPECT_EQ(controller.LatencyReports(), 0);
  Initialize();
  plugin.ReportLatency(5);
  EXPECT_EQ(plugin.GetLatency(), 5);
  EXPECT_EQ(controller.SignalLatency(), 5);
  // One report in total: the value stored before initialization was not passed on when the
  // controller arrived.
  EXPECT_EQ(controller.LatencyReports(), 1);
}

} // namespace
