// The host-side library against the module: what the render tool and the stand-in host use.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "testing/glib_loop.h"
#include "tools/vst3_host/vst3_module_host.h"

namespace
{

using talvik::vst3host::Vst3Instance;
using talvik::vst3host::Vst3Module;

const std::filesystem::path kModuleBinary = TALVIK_VST3_MODULE_PATH;
const std::filesystem::path kBundle = kModuleBinary.parent_path().parent_path().parent_path();

TEST(HostSupportTest, ABundleNamesTheBinaryInside)
{
  EXPECT_EQ(talvik::vst3host::ModuleBinaryPath(kBundle), kModuleBinary);
  EXPECT_EQ(talvik::vst3host::ModuleBinaryPath(kModuleBinary), kModuleBinary);
}

TEST(HostSupportTest, AModuleThatIsNotThereIsAClearError)
{
  EXPECT_THROW(Vst3Module("/nonexistent/Nothing.vst3"), std::runtime_error);
}

class HostSupportInstanceTest : public ::testing::Test
{
protected:
  // Processes blocks of a constant and gives the last output sample of channel 0.
  double ProcessConstant(Vst3Instance& instance, double value, int blocks)
  {
    std::vector<double> left(64, value), right(64, value), outLeft(64), outRight(64);
    const double* inputs[] = {left.data(), right.data()};
    double* outputs[] = {outLeft.data(), outRight.data()};
    for (int b = 0; b < blocks; ++b)
      EXPECT_TRUE(instance.Process(inputs, outputs, 64));
    EXPECT_EQ(left.front(), value);  // the caller's input is left as it is
    return outLeft.back();
  }

  Vst3Module module{kBundle};
};

TEST_F(HostSupportInstanceTest, ListsTheParametersAndConvertsPlainValues)
{
  Vst3Instance instance(module);
  ASSERT_EQ(instance.Parameters().size(), 12u);
  EXPECT_EQ(instance.Parameters()[3].name, "Dist");
  EXPECT_EQ(instance.FindParameter("Dry / Wet"), 10);
  EXPECT_EQ(instance.FindParameter("Nothing"), -1);
  EXPECT_TRUE(instance.Parameters()[11].isBypass);
  EXPECT_DOUBLE_EQ(instance.NormalizedFromPlain(0, -6.0), 0.3);
  EXPECT_DOUBLE_EQ(instance.PlainFromNormalized(10, 0.25), 25.0);
}

TEST_F(HostSupportInstanceTest, HostBypassPassesTheSignalAndTheStateCarriesIt)
{
  Vst3Instance instance(module);
  instance.StartProcessing(48000.0, 64, 2);
  ASSERT_TRUE(instance.SetBypass(true));
  EXPECT_EQ(ProcessConstant(instance, 0.25, 1), 0.25);

  instance.SetParameter(instance.FindParameter("Dist"), 0.7);
  ASSERT_TRUE(instance.FlushParameters());
  const std::vector<uint8_t> state = instance.GetState();
  ASSERT_EQ(state.size(), 395u);
  EXPECT_EQ(std::vector<uint8_t>(state.end() - 4, state.end()), (std::vector<uint8_t>{1, 0, 0, 0}));

  Vst3Instance restored(module);
  ASSERT_TRUE(restored.SetState(state));
  restored.StartProcessing(48000.0, 64, 2);
  // The restored host bypass reaches the processor with the first block.
  EXPECT_EQ(ProcessConstant(restored, 0.5, 1), 0.5);
  EXPECT_EQ(restored.GetState(), state);
}

TEST_F(HostSupportInstanceTest, LatencyChangesReachTheHostAsRestartRequestsNeverFromInsideProcess)
{
  Vst3Instance instance(module, "Test Host");
  instance.StartProcessing(44100.0, 64, 1);
  EXPECT_EQ(instance.LatencySamples(), 5);
  const int requests = instance.LatencyRestartRequests();
  // An edit on the host's thread is announced there at once.
  ASSERT_TRUE(instance.SetParameter(instance.FindParameter("Oversampling"), instance.NormalizedFromPlain(9, 0.0)));
  EXPECT_EQ(instance.LatencyRestartRequests(), requests + 1);
  const double last = ProcessConstant(instance, 0.1, 4);
  EXPECT_TRUE(std::isfinite(last));
  // The block that takes the change has nothing more to announce, from inside the
  // process call or from the user-interface loop.
  EXPECT_EQ(instance.LatencyRestartRequests(), requests + 1);
  EXPECT_TRUE(talvik::testing::NothingHappensWithin(std::chrono::milliseconds(100), [&] {
    return instance.LatencyRestartRequests() != requests + 1;
  }));
  EXPECT_EQ(instance.LatencySamples(), 0);
  EXPECT_FALSE(instance.Process(nullptr, nullptr, 65));  // longer than the largest block
}

} // namespace
