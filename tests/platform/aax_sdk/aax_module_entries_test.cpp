/*
 * Tests the module entry points a host calls. Registration hands the host's collection to
 * DescribeEffect, whose behaviour each test sets through a global callback. A failing result or
 * any thrown value becomes a returned result plus one trace, sent through the host services that
 * ACFStartup installs. The fixture starts those services before each test and shuts them down
 * after, so traces land in its recorder. Further tests cover the unload check against live module
 * objects and the companion entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/aax_sdk/aax_module_entries.h"
#include "platform/aax_sdk/aax_module_object.h"
#include "platform/aax_sdk/aax_result_error.h"
#include "tools/aax_host/recording_collection.h"
#include "tools/aax_host/recording_host_services.h"

namespace
{
// What this program's effect description does; each test sets it.
std::function<AAX_Result(AAX_ICollection*)> gDescribeEffect;
} // namespace

// Defined here so that the registration entry reaches whatever callable the current test stored in
// gDescribeEffect.
AAX_Result DescribeEffect(AAX_ICollection* collection)
{
  return gDescribeEffect(collection);
}

namespace
{

using talvik::aax_host::RecordingCollection;
using talvik::aax_host::RecordingHostServices;

class ModuleEntriesTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_EQ(ACFStartup(&services), AAX_SUCCESS); }
  void TearDown() override { ACFShutdown(); }

  RecordingHostServices services;
  RecordingCollection collection;
};

TEST_F(ModuleEntriesTest, RegistrationDescribesIntoTheHostsCollection)
{
  gDescribeEffect = [](AAX_ICollection* target) { return target->SetManufacturerName("Talvik"); };
  EXPECT_EQ(ACFRegisterPlugin(&collection), AAX_SUCCESS);
  EXPECT_EQ(collection.Lines(), std::vector<std::string>{"SetManufacturerName \"Talvik\""});
  EXPECT_TRUE(services.Traces().empty());
}

// A result error keeps its own code. Any other exception maps to AAX_ERROR_UNKNOWN_EXCEPTION, and
// its text, or "unknown exception" for a thrown non-exception value, follows the fixed trace
// prefix.
TEST_F(ModuleEntriesTest, AFailedRegistrationIsTracedAndAnsweredWithItsResult)
{
  const struct
  {
    const char* description;
    std::function<AAX_Result(AAX_ICollection*)> describe;
    AAX_Result result;
    const char* trace;
  } cases[] = {
    {"non-zero result", [](AAX_ICollection*) { return AAX_ERROR_NULL_OBJECT; }, -20004,
     "AAXRegisterPlugin exception caught: AAX result -20004"},
    {"raised result error", [](AAX_ICollection*) -> AAX_Result { throw AAX_ResultError(-20007); }, -20007,
     "AAXRegisterPlugin exception caught: AAX result -20007"},
    {"other error", [](AAX_ICollection*) -> AAX_Result { throw std::runtime_error("out of luck"); },
     AAX_ERROR_UNKNOWN_EXCEPTION, "AAXRegisterPlugin exception caught: out of luck"},
    {"not an exception", [](AAX_ICollection*) -> AAX_Result { throw 7; }, AAX_ERROR_UNKNOWN_EXCEPTION,
     "AAXRegisterPlugin exception caught: unknown exception"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    RecordingHostServices caseServices;
    // Installs services of this case's own, so the single expected trace is recorded apart from
    // the fixture's and from every earlier case.
    ACFStartup(&caseServices);
    gDescribeEffect = c.describe;
    EXPECT_EQ(ACFRegisterPlugin(&collection), c.result);
    EXPECT_EQ(caseServices.Traces(), std::vector<std::string>{c.trace});
  }
}

TEST_F(ModuleEntriesTest, NoCollectionIsAFailure)
{
  bool described = false;
  gDescribeEffect = [&](AAX_ICollection*) {
    described = true;
    return AAX_SUCCESS;
  };
  // A null collection fails with a null-object result before DescribeEffect runs, yet still leaves
  // one trace.
  EXPECT_EQ(ACFRegisterPlugin(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_FALSE(described);
  EXPECT_EQ(services.Traces().size(), 1u);
}

TEST_F(ModuleEntriesTest, WithoutTheHostsServicesAFailureIsOnlyAnswered)
{
  // Shutting down first removes the host services, so the failure is only returned and nothing
  // reaches the fixture's recorder.
  ACFShutdown();
  gDescribeEffect = [](AAX_ICollection*) { return AAX_ERROR_NULL_OBJECT; };
  EXPECT_EQ(ACFRegisterPlugin(&collection), AAX_ERROR_NULL_OBJECT);
  EXPECT_TRUE(services.Traces().empty());
}

TEST_F(ModuleEntriesTest, TheModuleStaysWhileItsObjectsLive)
{
  EXPECT_EQ(ACFCanUnloadNow(), AAX_SUCCESS);
  {
    // While this object lives, the module reports itself in use; once it leaves scope, unloading
    // is allowed again.
    AAX_CModuleObject alive;
    EXPECT_EQ(ACFCanUnloadNow(), AAX_ERROR_MODULE_IN_USE);
  }
  EXPECT_EQ(ACFCanUnloadNow(), AAX_SUCCESS);
}

TEST_F(ModuleEntriesTest, CompanionEntries)
{
  uint64_t version = 0;
  EXPECT_EQ(ACFGetSDKVersion(&version), AAX_SUCCESS);
  EXPECT_EQ(version, AAX_SDK_VERSION);
  EXPECT_EQ(ACFGetSDKVersion(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(ACFRegisterComponent(0), AAX_ERROR_UNIMPLEMENTED);
  // The pointer starts non-null so the check below shows that the entry clears it.
  void* factory = &version;
  EXPECT_EQ(ACFGetClassFactory("any", &factory), AAX_ERROR_UNIMPLEMENTED);
  EXPECT_EQ(factory, nullptr);
}

} // namespace
