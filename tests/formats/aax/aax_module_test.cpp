// The module as a host sees it: loaded with dlopen and driven through its entry points only.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_effect_gui.h"
#include "platform/aax_sdk/aax_module_entries.h"
#include "tests/formats/aax/expected_declarations.h"
#include "tools/aax_host/recording_collection.h"
#include "tools/aax_host/recording_host_services.h"
#include "tools/aax_host/stand_in_controller.h"

namespace
{

using talvik::aax_host::RecordingCollection;
using talvik::aax_host::RecordingHostServices;

class AAXModuleTest : public ::testing::Test
{
protected:
  // Loads the module once for the whole suite. RTLD_NOW resolves every undefined symbol at load
  // time, so a missing import fails here rather than mid-test. RTLD_LOCAL keeps the module's
  // symbols from being used by libraries loaded later. dlerror explains a failed load.
  static void SetUpTestSuite()
  {
    sModule = dlopen(TALVIK_AAX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(sModule, nullptr) << dlerror();
  }
  // Closes the module only if it was loaded, then resets the handle to null.
  static void TearDownTestSuite()
  {
    if (sModule)
      dlclose(sModule);
    sModule = nullptr;
  }

  // Resolves the four entry points again for each test and starts the module with this test's
  // recording host services. If any symbol is missing, the ASSERT stops SetUp before startup is
  // called.
  void SetUp() override
  {
    ASSERT_NE(sModule, nullptr);
    startup = Entry<decltype(&ACFStartup)>("ACFStartup");
    shutdown = Entry<decltype(&ACFShutdown)>("ACFShutdown");
    registerPlugin = Entry<decltype(&ACFRegisterPlugin)>("ACFRegisterPlugin");
    canUnloadNow = Entry<decltype(&ACFCanUnloadNow)>("ACFCanUnloadNow");
    ASSERT_TRUE(startup && shutdown && registerPlugin && canUnloadNow);
    startup(&services);
  }
  // Pairs with the startup in SetUp; shutdown is null when SetUp could not resolve it.
  void TearDown() override
  {
    if (shutdown)
      shutdown();
  }

  // Casts the raw dlsym address to the entry's own function type, which decltype takes from the
  // SDK declaration. The result is null when the symbol is absent.
  template <typename Function>
  static Function Entry(const char* name)
  {
    return reinterpret_cast<Function>(dlsym(sModule, name));
  }

  static void* sModule;
  decltype(&ACFStartup) startup = nullptr;
  decltype(&ACFShutdown) shutdown = nullptr;
  decltype(&ACFRegisterPlugin) registerPlugin = nullptr;
  decltype(&ACFCanUnloadNow) canUnloadNow = nullptr;
  RecordingHostServices services;
  RecordingCollection collection;
};

void* AAXModuleTest::sModule = nullptr;

// Lists the module's defined dynamic symbols with nm. Each listing line splits into address, kind
// and name, and lines without all three fields are skipped. The set must equal the seven ACF
// entries exactly, so one extra export or one missing export fails the test.
TEST_F(AAXModuleTest, ExportsTheEntryPointsAndNothingElse)
{
  FILE* listing = popen(TALVIK_NM " -D --defined-only " TALVIK_AAX_MODULE_PATH, "r");
  ASSERT_NE(listing, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, listing))
  {
    std::istringstream fields(line);
    std::string address, kind, name;
    if (fields >> address >> kind >> name)
      exported.insert(name);
  }
  EXPECT_EQ(pclose(listing), 0);
  const std::set<std::string> entries = {"ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion",
                                         "ACFRegisterComponent", "ACFRegisterPlugin", "ACFShutdown", "ACFStartup"};
  EXPECT_EQ(exported, entries);
}

// Registration through the exported entry must produce the same lines as the direct DescribeEffect
// test. With the services from startup in place, it must raise no assert and write no trace.
TEST_F(AAXModuleTest, RegistrationDeclaresTheEffectInOrder)
{
  EXPECT_EQ(registerPlugin(&collection), AAX_SUCCESS);
  EXPECT_EQ(collection.Lines(), talvik::testing::ExpectedDeclarations());
  EXPECT_TRUE(services.Asserts().empty());
  EXPECT_TRUE(services.Traces().empty());
}

// Each case fails one collection call and expects registerPlugin to return the result and to write
// exactly one trace naming that result. For NewDescriptor, the -1 from the collection comes back
// as -20004; the other failures pass through unchanged. Only AddEffect also raises one host
// assert.
TEST_F(AAXModuleTest, AFailedRegistrationIsTracedThroughTheHost)
{
  const struct
  {
    const char* call;
    AAX_Result failure;
    AAX_Result result;
    size_t asserts;
  } cases[] = {
    {"NewDescriptor", -1, -20004, 0},
    {"AddAudioIn", -7, -7, 0},
    {"AddEffect", -20002, -20002, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.call);
    // Fresh services for each case, with startup called again on them, so traces and asserts from
    // earlier cases do not add up.
    RecordingHostServices caseServices;
    startup(&caseServices);
    RecordingCollection failing;
    failing.FailCall(c.call, c.failure);
    EXPECT_EQ(registerPlugin(&failing), c.result);
    EXPECT_EQ(caseServices.Traces(),
              std::vector<std::string>{"AAXRegisterPlugin exception caught: AAX result " + std::to_string(c.result)});
    EXPECT_EQ(caseServices.Asserts().size(), c.asserts);
  }
}

// Runs the registered procedures as a host would: it creates the parameters object, renders one
// buffer through the stereo component and opens the editor. While the instance lives, canUnloadNow
// reports the module in use; once the editor and the instance are released, it reports success.
TEST_F(AAXModuleTest, TheRegisteredProceduresMakeAnInstanceThatRenders)
{
  ASSERT_EQ(registerPlugin(&collection), AAX_SUCCESS);
  const auto& descriptor = *collection.Effects().at(0).descriptor;
  // Component 1 is taken as the stereo one. Its field map gives the context slot for each named
  // entry.
  const auto& stereo = *descriptor.components.at(1);
  auto* instance = reinterpret_cast<AAX_IEffectParameters* (*)()>(
    descriptor.procedures.at(AAX_eProcPtrID_CreateEffectParameters))();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(canUnloadNow(), AAX_ERROR_MODULE_IN_USE);

  talvik::aax_host::StandInController controller(48000.0, AAX_eStemFormat_Stereo);
  ASSERT_EQ(instance->Initialize(&controller, &controller), AAX_SUCCESS);
  EXPECT_GE(controller.LatencyReports(), 1);

  constexpr int kFrames = 256;
  std::vector<double> left(kFrames), right(kFrames), outLeft(kFrames, 0.0), outRight(kFrames, 0.0);
  // A 0.5-amplitude sine on both channels, so nonzero output energy shows that the signal went
  // through.
  for (int i = 0; i < kFrames; ++i)
    left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.5 * std::sin(0.13 * i);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  int32_t frames = kFrames;
  // The render context is an array of pointers with one slot per declared field, and unused slots
  // stay null. The render procedure receives the one-instance range from instances to instances +
  // 1.
  std::vector<void*> context(static_cast<size_t>(stereo.contextSlots), nullptr);
  context[static_cast<size_t>(stereo.fields.at("AudioIn"))] = inputs;
  context[static_cast<size_t>(stereo.fields.at("AudioOut"))] = outputs;
  context[static_cast<size_t>(stereo.fields.at("AudioBufferLength"))] = &frames;
  context[static_cast<size_t>(stereo.fields.at("EffectParameters"))] = instance;
  void* const instances[] = {context.data()};
  stereo.renderProc(instances, instances + 1);
  double energy = 0.0;
  for (int i = 0; i < kFrames; ++i)
  {
    // Every sample on both channels must be finite. Energy is summed over the left channel only.
    ASSERT_TRUE(std::isfinite(outLeft[static_cast<size_t>(i)]) && std::isfinite(outRight[static_cast<size_t>(i)]));
    energy += outLeft[static_cast<size_t>(i)] * outLeft[static_cast<size_t>(i)];
  }
  EXPECT_GT(energy, 0.0);

  auto* editor = reinterpret_cast<AAX_IEffectGUI* (*)()>(descriptor.procedures.at(AAX_eProcPtrID_CreateEffectGUI))();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Initialize(instance), AAX_SUCCESS);
  editor->Release();
  instance->Release();
  EXPECT_EQ(canUnloadNow(), AAX_SUCCESS);
}

} // namespace
