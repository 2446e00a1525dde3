/*
 * Tests DescribeEffect and DescribeEffectWithNameText directly against a recording collection,
 * which logs every call as a line and can fail chosen calls. The fixture installs recording host
 * services for each test, so asserts raised during description can be counted and checked for
 * their origin and condition. The cases sort failing calls into three kinds: those that end the
 * description, those that join the returned result, and those that are ignored. They also check
 * that the package-level calls still run last after a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/aax/create_effect_parameters.h"
#include "formats/aax/describe_effect.h"
#include "platform/aax_sdk/aax_module_entries.h"
#include "platform/aax_sdk/aax_result_error.h"
#include "platform/iplug/aax/aax_effect_gui_iplug.h"
#include "tests/formats/aax/expected_declarations.h"
#include "tools/aax_host/recording_collection.h"
#include "tools/aax_host/recording_host_services.h"

namespace
{

using talvik::aax_host::RecordingCollection;
using talvik::aax_host::RecordingHostServices;
using Lines = std::vector<std::string>;

class DescribeEffectTest : public ::testing::Test
{
protected:
  // Host services are set globally, so they are cleared before the fixture's member is destroyed.
  void SetUp() override { AAX_SetHostServices(&services); }
  void TearDown() override { AAX_SetHostServices(nullptr); }

  // rfind starting at position 0 matches only at the start of a line, which makes this a prefix
  // count.
  int CountLines(const std::string& prefix) const
  {
    return static_cast<int>(std::count_if(collection.Lines().begin(), collection.Lines().end(),
                                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
  }

  // Every assert must come from describe_effect.cpp, with a positive line number, the err ==
  // AAX_SUCCESS condition and option 1.
  void ExpectAsserts(size_t count) const
  {
    const auto asserts = services.Asserts();
    ASSERT_EQ(asserts.size(), count);
    for (const auto& assertCall : asserts)
    {
      EXPECT_TRUE(assertCall.file.ends_with("formats/aax/describe_effect.cpp")) << assertCall.file;
      EXPECT_GT(assertCall.line, 0);
      EXPECT_EQ(assertCall.condition, "err == AAX_SUCCESS");
      EXPECT_EQ(assertCall.option, 1);
    }
  }

  RecordingHostServices services;
  RecordingCollection collection;
};

TEST_F(DescribeEffectTest, DeclaresTheEffectInOrder)
{
  EXPECT_EQ(DescribeEffect(&collection), AAX_SUCCESS);
  EXPECT_EQ(collection.Lines(), talvik::testing::ExpectedDeclarations());
  ExpectAsserts(0);

  ASSERT_EQ(collection.Effects().size(), 1u);
  const auto& effect = collection.Effects().front();
  EXPECT_EQ(effect.effectID, "com.Talvik.aax.TalvikQuorvel");
  // Exactly two procedures are expected, the parameters factory and the iPlug GUI Create, along
  // with two components.
  ASSERT_EQ(effect.descriptor->procedures.size(), 2u);
  EXPECT_EQ(effect.descriptor->procedures.at(AAX_eProcPtrID_CreateEffectParameters),
            reinterpret_cast<AAX_CProcPtr>(&talvik::aax::CreateEffectParameters));
  EXPECT_EQ(effect.descriptor->procedures.at(AAX_eProcPtrID_CreateEffectGUI),
            reinterpret_cast<AAX_CProcPtr>(&iplug::AAX_CEffectGUI_IPLUG::Create));
  EXPECT_EQ(effect.descriptor->components.size(), 2u);
}

TEST_F(DescribeEffectTest, NeitherComponentDeclaresMidiMetersSideChainAuxOrHybrid)
{
  DescribeEffect(&collection);
  for (const std::string& line : collection.Lines())
  {
    EXPECT_EQ(line.find("TalvikQuorvel Midi"), std::string::npos) << line;
    EXPECT_EQ(line.find("LocalInput"), std::string::npos) << line;
    EXPECT_EQ(line.find("LocalOutput"), std::string::npos) << line;
    EXPECT_EQ(line.find("Global"), std::string::npos) << line;
    EXPECT_EQ(line.find("Meters"), std::string::npos) << line;
    EXPECT_EQ(line.find("SideChain"), std::string::npos) << line;
    EXPECT_EQ(line.find("AuxOutputStem"), std::string::npos) << line;
    EXPECT_EQ(line.find("Hybrid"), std::string::npos) << line;
  }
}

// A second description into a new collection gives identical lines, so nothing from the first call
// carries into the second.
TEST_F(DescribeEffectTest, EveryRegistrationDescribesAfresh)
{
  DescribeEffect(&collection);
  RecordingCollection second;
  EXPECT_EQ(DescribeEffect(&second), AAX_SUCCESS);
  EXPECT_EQ(second.Lines(), collection.Lines());
}

// Without a descriptor, only the failed call is logged and the result is -20004, not the -1 the
// collection returned.
TEST_F(DescribeEffectTest, WithoutADescriptorNothingIsDeclared)
{
  collection.FailCall("NewDescriptor", -1);
  EXPECT_EQ(DescribeEffect(&collection), -20004);
  EXPECT_EQ(collection.Lines(), Lines{"NewDescriptor -> -1"});
  ExpectAsserts(0);
}

// With AddName failing, the effect goes undeclared, yet both components and both procedures are
// still added. The package calls still come last, and three asserts are raised.
TEST_F(DescribeEffectTest, AFailingNameStillDescribesEverythingButTheEffect)
{
  collection.FailCall("AddName", -20001);
  EXPECT_NE(DescribeEffect(&collection), AAX_SUCCESS);
  EXPECT_EQ(CountLines("AddComponent"), 2);
  EXPECT_EQ(CountLines("AddProcPtr"), 2);
  EXPECT_EQ(CountLines("AddEffect"), 0);
  EXPECT_TRUE(collection.Effects().empty());
  const Lines& lines = collection.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "SetManufacturerName \"Talvik\"");
  EXPECT_EQ(lines.back(), "SetPackageVersion 0x00020000");
  ExpectAsserts(3);
}

// A failure in any of these calls becomes the overall result of -3 and leaves the effect
// undeclared, while the package calls still run. occurrence selects which call of that name fails.
// A failing AddCategory raises three asserts; a failing AddProcPtr raises one.
TEST_F(DescribeEffectTest, FailingCallsThatJoinTheResult)
{
  const struct
  {
    const char* call;
    int occurrence;
    size_t asserts;
  } cases[] = {
    {"AddCategory", 0, 3},
    {"AddProcPtr", 1, 1},
    {"AddProcPtr", 2, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.occurrence));
    RecordingHostServices caseServices;
    AAX_SetHostServices(&caseServices);
    RecordingCollection failing;
    failing.FailCall(c.call, -3, c.occurrence);
    EXPECT_EQ(DescribeEffect(&failing), -3);
    EXPECT_EQ(caseServices.Asserts().size(), c.asserts);
    EXPECT_TRUE(failing.Effects().empty());
    EXPECT_EQ(failing.Lines().back(), "SetPackageVersion 0x00020000");
  }
}

// The result of AddEffect is returned and asserted once, and the two package calls still follow
// it.
TEST_F(DescribeEffectTest, AFailingAddEffectGivesItsResultAndOneAssert)
{
  collection.FailCall("AddEffect", -20002);
  EXPECT_EQ(DescribeEffect(&collection), -20002);
  ExpectAsserts(1);
  const Lines& lines = collection.Lines();
  EXPECT_EQ(lines[lines.size() - 3], "AddEffect \"com.Talvik.aax.TalvikQuorvel\" -> -20002");
  EXPECT_EQ(lines[lines.size() - 2], "SetManufacturerName \"Talvik\"");
  EXPECT_EQ(lines.back(), "SetPackageVersion 0x00020000");
}

// Failures in these package-level calls change neither the result nor the declared effect, and
// raise no assert.
TEST_F(DescribeEffectTest, CallsOutsideTheResultLeaveItAtSuccess)
{
  for (const char* call : {"AddPackageName", "SetManufacturerName", "SetPackageVersion"})
  {
    SCOPED_TRACE(call);
    RecordingCollection failing;
    failing.FailCall(call, -9);
    EXPECT_EQ(DescribeEffect(&failing), AAX_SUCCESS);
    EXPECT_EQ(failing.Effects().size(), 1u);
  }
  ExpectAsserts(0);
}

// Each line of the name text gives an AddName followed by an AddPackageName, and the first empty
// line stops the names. So "Alpha\n\nBeta" yields only Alpha, and a text that starts with a
// newline yields none. The effect is declared even without names.
TEST_F(DescribeEffectTest, EachLineOfTheNameTextIsANameAndAPackageName)
{
  const struct
  {
    const char* nameText;
    Lines names;
  } cases[] = {
    {"Alpha\nBeta\nGamma",
     {"AddName \"Alpha\"", "AddPackageName \"Alpha\"", "AddName \"Beta\"", "AddPackageName \"Beta\"",
      "AddName \"Gamma\"", "AddPackageName \"Gamma\""}},
    {"Alpha\n", {"AddName \"Alpha\"", "AddPackageName \"Alpha\""}},
    {"Alpha\n\nBeta", {"AddName \"Alpha\"", "AddPackageName \"Alpha\""}},
    {"\nAlpha", {}},
    {"", {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.nameText);
    RecordingCollection named;
    EXPECT_EQ(talvik::aax::DescribeEffectWithNameText(&named, c.nameText), AAX_SUCCESS);
    Lines expected = {"NewDescriptor"};
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    expected.push_back("AddCategory 0x00000000");
    // Only the leading lines, up to and including AddCategory, are compared.
    EXPECT_EQ(Lines(named.Lines().begin(), named.Lines().begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(named.Effects().size(), 1u);
  }
}

// A failure inside a component's setup throws AAX_ResultError out of DescribeEffect instead of
// returning a result, and the log ends at the failed call. components counts the plain
// AddComponent lines, which are logged after a component's audio fields. That is why an AddAudioIn
// failure in the first component leaves 0 of them. No assert is raised.
TEST_F(DescribeEffectTest, AFailureInsideAComponentEndsTheDescription)
{
  const struct
  {
    const char* call;
    int occurrence;
    const char* lastLine;
    int components;
  } cases[] = {
    {"AddAudioIn", 1, "  AddAudioIn 0 -> -7", 0},
    {"AddAudioOut", 2, "  AddAudioOut 1 -> -7", 1},
    {"AddComponent", 2, "AddComponent -> -7", 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.call);
    RecordingCollection failing;
    failing.FailCall(c.call, -7, c.occurrence);
    try
    {
      DescribeEffect(&failing);
      ADD_FAILURE() << "no error raised";
    }
    catch (const AAX_ResultError& error)
    {
      EXPECT_EQ(error.Result(), -7);
    }
    EXPECT_EQ(failing.Lines().back(), c.lastLine);
    EXPECT_EQ(static_cast<int>(std::count(failing.Lines().begin(), failing.Lines().end(), "AddComponent")),
              c.components);
  }
  ExpectAsserts(0);
}

} // namespace
