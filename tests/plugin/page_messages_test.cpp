/*
 * Drives the plug-in with the messages its editor page sends, either as JSON page messages or
 * through HandleEditorMessage with a tag, a data size and a data pointer. Each test checks what a
 * message leaves behind: parameter values, the recorded hook calls, the calls sent back to the
 * page, and files in the plug-in's data folder. AlterEverything moves every value off its default
 * and clears both call logs, so ExpectNothingChanged can show that a refused request touched
 * nothing. Most tests are tables of input and the outcome it must give.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugin/page_fixture.h"

namespace
{

using talvik::testing::Bytes;
using talvik::testing::FolderEntries;
using talvik::testing::kAlteredValues;
using talvik::testing::kDefaultValueCalls;
using talvik::testing::Lines;
using talvik::testing::PageTest;
using talvik::testing::ParameterValues;
using talvik::testing::ReadFileBytes;
using talvik::testing::RecordingPlugin;
using talvik::testing::SetValues;
using talvik::testing::ValuesOf;
using Sizes = std::vector<std::pair<int, int>>;

class PageMessagesTest : public PageTest
{
protected:
  // Everything a request may have touched, before it, to compare after it.
  void AlterEverything()
  {
    SetValues(plugin, kAlteredValues);
    // Clearing both logs after setting the values keeps the setting itself out of what the request
    // is later judged by.
    plugin.calls.clear();
    Calls().clear();
  }

  void ExpectNothingChanged(const std::string& request)
  {
    EXPECT_EQ(ValuesOf(plugin), kAlteredValues) << request;
    EXPECT_TRUE(plugin.calls.empty()) << request;
    EXPECT_TRUE(Calls().empty()) << request;
  }

  std::string PreferencesText() const
  {
    const Bytes bytes = ReadFileBytes(home.PluginFolder() / "preferences.json");
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(PageMessagesTest, EmptyGivesEveryDefaultAtOnceAndShowsIt)
{
  AlterEverything();
  SendRequest(kMsgTagLoadFactoryPreset, "Empty");

  EXPECT_EQ(ValuesOf(plugin), talvik::testing::kDefaultValues);
  // The page then gets the default-value calls, one per parameter.
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
  EXPECT_EQ(Calls(), kDefaultValueCalls);
  // The audio path follows at once.
  EXPECT_EQ(plugin.DryWet(), 1.0);
  EXPECT_EQ(plugin.InputGain(), 1.0);
}

TEST_F(PageMessagesTest, FactoryNamesNoSlotBearsChangeNothing)
{
  // Matching is exact: another case, an empty name, a trailing space or a name no slot bears all
  // leave values, hook calls and page calls untouched.
  for (const std::string name : {"empty", "", "Empty ", "Lead"})
  {
    AlterEverything();
    SendRequest(kMsgTagLoadFactoryPreset, name);
    ExpectNothingChanged(name);
  }
}

// A loaded file may give the slot another name; the slot answers to it then.
TEST_F(PageMessagesTest, TheSlotAnswersToTheNameALoadedFileGaveIt)
{
  RecordingPlugin source;
  SetValues(source, kAlteredValues);
  // The source's first slot is named Lead before saving, so the saved file carries that name, and
  // after the load the factory request below finds it.
  source.GetPreset(0)->name = "Lead";
  ASSERT_TRUE(source.SaveUserPreset("Lead"));
  ASSERT_TRUE(plugin.LoadUserPreset("Lead"));
  // Back to defaults with empty logs, so only the request below can bring back the altered values.
  plugin.DefaultParamValues();
  plugin.calls.clear();
  Calls().clear();

  SendRequest(kMsgTagLoadFactoryPreset, "Lead");
  EXPECT_EQ(ValuesOf(plugin), kAlteredValues);
  EXPECT_EQ(plugin.calls, RecordingPlugin::RecallSequence());
  // Eleven calls, one per parameter, as kDefaultValues has eleven entries.
  EXPECT_EQ(Calls().size(), 11u);
}

TEST_F(PageMessagesTest, UserPresetsLoadByNameOrNotAtAll)
{
  RecordingPlugin source;
  SetValues(source, kAlteredValues);
  ASSERT_TRUE(source.SaveUserPreset("Crunch"));

  SendRequest(kMsgTagLoadUserPreset, "Crunch");
  EXPECT_EQ(ValuesOf(plugin), kAlteredValues);
  ASSERT_EQ(Calls().size(), 11u);
  // The last call carries parameter 10's value printed with six decimals.
  EXPECT_EQ(Calls()[10], "SPVFD(10, 0.333000)");

  // Loading is by exact name: a missing file, an empty name, a name that climbs out of the folder,
  // or a change of case all fail without effect.
  for (const std::string name : {"Missing", "", "../Crunch", "crunch"})
  {
    AlterEverything();
    SendRequest(kMsgTagLoadUserPreset, name);
    ExpectNothingChanged(name);
  }
}

// One save request: the name sent, the folder's entries afterwards, and the list payload expected,
// left empty when the order of the names may vary.
struct SaveCase
{
  std::string name;
  std::vector<std::string> folderAfter;
  std::string listSent;
};

// The list goes back after every request, whatever the save gave.
TEST_F(PageMessagesTest, SavingWritesTheFileAndSendsTheFoldersList)
{
  // The cases run in order on one folder: a/b writes no file, so the folder still holds only
  // Crunch; the empty name then writes .fxp, and the list may name it before or after Crunch.
  const std::vector<SaveCase> cases = {
    {"Crunch", {"Crunch.fxp"}, R"(["Crunch"])"},
    {"a/b", {"Crunch.fxp"}, R"(["Crunch"])"},
    {"", {".fxp", "Crunch.fxp"}, ""},
  };
  std::filesystem::create_directories(home.PluginFolder());
  // With no preferences file the folder holds preset files only, so folderAfter can list it whole.
  std::filesystem::remove(home.PluginFolder() / "preferences.json");
  for (const SaveCase& c : cases)
  {
    Calls().clear();
    SendRequest(kMsgTagSaveUserPreset, c.name);
    EXPECT_EQ(FolderEntries(home.PluginFolder()), c.folderAfter) << c.name;
    ASSERT_EQ(Calls().size(), 1u) << c.name;
    // The single call sent back is a SAMFD call tagged with the user-preset list, its payload
    // decoded from base64.
    const std::optional<std::string> list = MessagePayload(Calls()[0], kMsgTagUserPresets);
    ASSERT_TRUE(list) << Calls()[0];
    if (!c.listSent.empty())
      EXPECT_EQ(*list, c.listSent);
    else
      EXPECT_TRUE(*list == R"(["","Crunch"])" || *list == R"(["Crunch",""])") << *list;
  }
}

struct ThemeCase
{
  std::string payload;
  std::optional<int> theme;  // nothing: unchanged and nothing written
};

TEST_F(PageMessagesTest, ThemeTextsAreReadAsAtoiReadsThem)
{
  // A dark value in a string is read as atoi reads it: leading digits only, no digits giving 0,
  // leading spaces skipped and the sign kept, and too large a number ending at 2147483647. A
  // number not in a string, a missing key, an array, broken JSON or an empty payload leaves the
  // mode at 0 and writes no file.
  const std::vector<ThemeCase> cases = {
    {R"({"dark":"2"})", 2},
    {R"({"dark":"1x"})", 1},
    {R"({"dark":"x"})", 0},
    {R"({"dark":" -7","light":true})", -7},
    {R"({"dark":"99999999999"})", 2147483647},
    {R"({"dark":2})", std::nullopt},
    {R"({})", std::nullopt},
    {R"(["dark","2"])", std::nullopt},
    {R"({"dark":"2")", std::nullopt},
    {"", std::nullopt},
  };
  for (const ThemeCase& c : cases)
  {
    // A fresh data home and plug-in for each case, so no earlier preferences file or mode carries
    // over.
    talvik::testing::TemporaryDataHome freshHome;
    RecordingPlugin fresh;
    fresh.AttachWebView(&view);
    Calls().clear();
    // The message is built by hand with tag 999; the file written holds only the dark value, so an
    // extra key such as light is dropped.
    fresh.HandlePageMessage("{\"msg\":\"SAMFUI\",\"msgTag\":999,\"ctrlTag\":-1,\"data\":\"" +
                            talvik::testing::Base64Of(c.payload) + "\"}");
    const auto file = freshHome.PluginFolder() / "preferences.json";
    if (c.theme)
    {
      EXPECT_EQ(fresh.GetUiMode(), *c.theme) << c.payload;
      const Bytes bytes = ReadFileBytes(file);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{\"dark\":" + std::to_string(*c.theme) + "}") << c.payload;
    }
    else
    {
      EXPECT_EQ(fresh.GetUiMode(), 0) << c.payload;
      EXPECT_FALSE(std::filesystem::exists(file)) << c.payload;
    }
    // A preferences message sends nothing back to the page.
    EXPECT_TRUE(Calls().empty()) << c.payload;
  }
}

// The payload ends at its data size: without padding no zero byte follows it.
TEST_F(PageMessagesTest, APayloadIsReadOnlyUpToItsDataSize)
{
  // Two objects back to back; a data size of 12 covers only the first, so the mode becomes 2
  // rather than 1.
  const std::string bytes = "{\"dark\":\"2\"}{\"dark\":\"1\"}";
  EXPECT_TRUE(plugin.HandleEditorMessage(kMsgTagPreferences, -1, 12, bytes.data()));
  EXPECT_EQ(plugin.GetUiMode(), 2);
  // Size 10 spans the zero byte and Lead after it, yet the defaults load, so the name is read only
  // as far as the zero.
  const std::string withZero = std::string("Empty\0Lead", 10);
  AlterEverything();
  EXPECT_TRUE(plugin.HandleEditorMessage(kMsgTagLoadFactoryPreset, -1, 10, withZero.data()));
  EXPECT_EQ(ValuesOf(plugin), talvik::testing::kDefaultValues);
}

struct ResizeCase
{
  std::string payload;
  std::optional<std::pair<int, int>> size;
};

// Sizes keep to the editor's 200..1800 pixels on both axes, whatever the page asks for.
TEST_F(PageMessagesTest, ResizeRequestsReachTheViewAndTheWindowWithinTheEditorsLimits)
{
  // Fractions are cut toward zero (612.7 gives 612), each axis is clamped on its own, and true is
  // clamped to 200 like a small number. A string, a missing axis, zero, negatives, 1e10 or a
  // non-object send no size.
  const std::vector<ResizeCase> cases = {
    {R"({"x":900,"y":900})", std::pair{900, 900}},
    {R"({"x":612.7,"y":510.5})", std::pair{612, 510}},
    {R"({"x":200,"y":1800})", std::pair{200, 1800}},
    {R"({"x":50,"y":50})", std::pair{200, 200}},
    {R"({"x":1,"y":1})", std::pair{200, 200}},
    {R"({"x":100000,"y":100000})", std::pair{1800, 1800}},
    {R"({"x":1801,"y":199})", std::pair{1800, 200}},
    {R"({"x":2400,"y":true})", std::pair{1800, 200}},
    {R"({"x":"900","y":900})", std::nullopt},
    {R"({"x":900})", std::nullopt},
    {R"({"x":0,"y":900})", std::nullopt},
    {R"({"x":-5,"y":-5})", std::nullopt},
    {R"({"x":1e10,"y":900})", std::nullopt},
    {R"([900,900])", std::nullopt},
    {"x", std::nullopt},
  };
  for (const ResizeCase& c : cases)
  {
    RecordingPlugin fresh;
    fresh.AttachWebView(&view);
    view.viewSizes.clear();
    // A resize message answers true whether or not it is accepted.
    EXPECT_TRUE(fresh.HandleEditorMessage(kMsgTagResize, -1, static_cast<int>(c.payload.size()), c.payload.data()));
    EXPECT_EQ(view.viewSizes, c.size ? Sizes{*c.size} : Sizes{}) << c.payload;
#if defined(IPLUG_FORMAT_AAX)
    const std::pair<int, int> window{fresh.GetEditorWidth(), fresh.GetEditorHeight()};
    // Under AAX the editor's own size follows too, staying at the 600 by 600 it started with when
    // a request is refused.
    EXPECT_EQ(window, c.size.value_or(std::pair{600, 600})) << c.payload;
#endif
  }
}

TEST_F(PageMessagesTest, OtherTagsDoNothingAndEveryMessageAnswersTrue)
{
  AlterEverything();
  // Tags the handler does not act on, negatives included, are each tried with a payload and with a
  // null pointer of size zero.
  for (const int tag : {5, 0, -1, -2, 200, 103})
  {
    EXPECT_TRUE(plugin.HandleEditorMessage(tag, -1, 5, "Empty")) << tag;
    EXPECT_TRUE(plugin.HandleEditorMessage(tag, -1, 0, nullptr)) << tag;
  }
  ExpectNothingChanged("other tags");
  // No preferences file appears either, so none of these was taken as a preferences message.
  EXPECT_FALSE(std::filesystem::exists(home.PluginFolder() / "preferences.json"));
}

// The page's values go through the framework: Oversampling runs 0 to 5, Mod Type 0 to 2.
TEST_F(PageMessagesTest, PageValuesLandRoundedAndClamped)
{
  struct Case
  {
    std::string message;
    int paramIdx;
    double value;
  };
  // Normalized 0.5 on Oversampling's 0 to 5 gives 2.5, which lands on 3; on Mod Type's 0 to 2 it
  // gives 1; 1.7 is clamped to 2; Input's 0.25 lands on -7.5.
  const std::vector<Case> cases = {
    {R"({"msg":"SPVFUI","paramIdx":9,"value":0.5})", kParamOversampling, 3.0},
    {R"({"msg":"SPVFUI","paramIdx":6,"value":0.5})", kParamModType, 1.0},
    {R"({"msg":"SPVFUI","paramIdx":6,"value":1.7})", kParamModType, 2.0},
    {R"({"msg":"SPVFUI","paramIdx":0,"value":0.25})", kParamInput, -7.5},
  };
  for (const Case& c : cases)
  {
    RecordingPlugin fresh;
    fresh.HandlePageMessage(c.message);
    EXPECT_EQ(fresh.GetParam(c.paramIdx)->Value(), c.value) << c.message;
    // Each accepted value makes exactly two hook calls, P then E, both marked as coming from the
    // page.
    const std::vector<RecordingPlugin::HookCall> expected = {{'P', c.paramIdx, iplug::EParamSource::kPage},
                                                             {'E', c.paramIdx, iplug::EParamSource::kPage}};
    EXPECT_EQ(fresh.calls, expected) << c.message;
  }
  AlterEverything();
  // Index 11 is one past the last parameter, -1 is before the first, and SSMFUI is not the value
  // message, so none of the three changes anything.
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":11,"value":0.5})");
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":-1,"value":0.5})");
  plugin.HandlePageMessage(R"({"msg":"SSMFUI","paramIdx":0,"value":0.5})");
  ExpectNothingChanged("outside the table");
}

} // namespace
