/*
 * Checks what the plug-in sends its page. HandlePageLoaded emits 11 parameter descriptions, 11
 * values, one info record and the user preset list, in that order, and HandleIdle sends the meter
 * level. The record begins with a build date that differs from build to build, so
 * RecordAfterBuildDate checks the date's shape and strips it, and RecordWith builds the remainder
 * to compare against. LastRecord picks the newest record from the recorded calls, so a test can
 * load the page more than once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/plugin/page_fixture.h"

namespace
{

using talvik::testing::kDefaultValueCalls;
using talvik::testing::kParameterDescriptionCalls;
using talvik::testing::Lines;
using talvik::testing::PageTest;
using talvik::testing::RecordingPlugin;

// The record after its build date, which each build carries for itself: "Apr 23 2024",
// a blank before a single-digit day.
std::string RecordAfterBuildDate(const std::string& record)
{
  const std::string_view prefix = "{\"buildDate\":\"";
  const std::string_view months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string_view text = record;
  // Needs the prefix, a closing brace, and at least one character of fields between the date and
  // that brace.
  if (!text.starts_with(prefix) || !text.ends_with("}") || text.size() < prefix.size() + 15)
    return "no build date in " + record;
  // Thirteen characters: the 11-character date, its closing quote and the following comma.
  const std::string_view date = text.substr(prefix.size(), 13);  // "Apr 23 2024",
  const size_t month = months.find(date.substr(0, 3));
  const std::string_view day = date.substr(4, 2);
  // Month names sit four characters apart, so only an offset divisible by 4 is a whole name; "Apr"
  // is found at 12, while a match spanning two names lands elsewhere.
  const bool validMonth = month != std::string_view::npos && month % 4 == 0;
  // A day led by a blank must be 1 to 9; a two-digit day must be 10 to 31.
  const bool validDay = digit(day[1]) && (day[0] == ' ' ? day[1] != '0'
                                          : day[0] == '1' || day[0] == '2' || (day[0] == '3' && day[1] <= '1'));
  // The year must be four digits beginning with 2.
  const bool validYear = date[7] == '2' && digit(date[8]) && digit(date[9]) && digit(date[10]);
  if (!validMonth || date[3] != ' ' || !validDay || date[6] != ' ' || !validYear || date.substr(11) != "\",")
    return "no build date in " + record;
  // Keeps everything after the date's comma, up to but not including the final closing brace.
  return std::string(text.substr(prefix.size() + 13, text.size() - prefix.size() - 14));
}

std::string RecordWith(int dark, const std::string& factoryPresets, const std::string& trackName)
{
  // Rebuilds the fields after the date in the order the record lists them, with the theme, preset
  // list and track name inserted as JSON text.
  return "\"copyright\":\"Copyright \xC2\xA9 2026 Talvik. All rights reserved.\",\"dark\":" + std::to_string(dark) +
         ",\"factoryPresets\":" + factoryPresets +
         ",\"height\":600,\"manufacturer\":\"Talvik\",\"name\":\"TalvikQuorvel\",\"trackname\":" + trackName +
         ",\"version\":\"2.0.0\",\"width\":600";
}

class EditorHooksTest : public PageTest
{
protected:
  // The record of the last page load.
  std::string LastRecord()
  {
    // Searching from the end makes the newest record win after repeated loads.
    for (auto line = Calls().rbegin(); line != Calls().rend(); ++line)
    {
      if (const auto record = MessagePayload(*line, kMsgTagPlugInfo))
        return *record;
    }
    return "no record";
  }
};

TEST_F(EditorHooksTest, APageLoadSendsDescriptionsValuesRecordAndPresetListInThisOrder)
{
  plugin.HandlePageLoaded();

  // 11 descriptions, 11 values, the record and the preset list make 24 calls.
  ASSERT_EQ(Calls().size(), 24u);
  const Lines descriptions(Calls().begin(), Calls().begin() + 11);
  EXPECT_EQ(descriptions, kParameterDescriptionCalls);
  const Lines values(Calls().begin() + 11, Calls().begin() + 22);
  EXPECT_EQ(values, kDefaultValueCalls);
  const std::optional<std::string> record = MessagePayload(Calls()[22], kMsgTagPlugInfo);
  ASSERT_TRUE(record) << Calls()[22];
  EXPECT_EQ(RecordAfterBuildDate(*record), RecordWith(0, "[\"Empty\"]", "\"\""));
  EXPECT_EQ(Calls()[23], "SAMFD(200, 5, \"W10=\")");
  // Sending changes nothing.
  EXPECT_TRUE(plugin.calls.empty());
}

TEST_F(EditorHooksTest, TheRecordCarriesTheThemeUncheckedAndTheSlotsCurrentName)
{
  // The theme is sent as the string "7" and reaches the record as the number 7, with no range
  // check.
  SendRequest(kMsgTagPreferences, R"({"dark":"7"})");
  RecordingPlugin source;
  source.GetPreset(0)->name = "Lead";
  // The preset is saved from a second plug-in and loaded here, so the record lists the loaded
  // slot's current name.
  ASSERT_TRUE(source.SaveUserPreset("Lead"));
  ASSERT_TRUE(plugin.LoadUserPreset("Lead"));
  plugin.SetTrackName("Gtr 1");

  plugin.HandlePageLoaded();
  EXPECT_EQ(RecordAfterBuildDate(LastRecord()), RecordWith(7, "[\"Lead\"]", "\"Gtr 1\""));
  EXPECT_EQ(Calls().back(), "SAMFD(200, 13, \"WyJMZWFkIl0=\")");  // ["Lead"]
}

// Bytes that are not UTF-8 become replacement characters; markup and quotes stay text.
TEST_F(EditorHooksTest, NamesThatAreNotUtf8OrHoldMarkupReachThePageAsValidJson)
{
  plugin.SetTrackName("Take \xC3(\xFF) <script>alert(\"x\")</script> \\ \xE2\x82\xAC");
  // An empty preset file whose name holds a non-UTF-8 byte and markup must still appear in the
  // list.
  talvik::testing::WriteFileBytes(PresetFile("Fuzz\xFE<b>\"1\"&amp;"), {});

  plugin.HandlePageLoaded();
  // Parsing with a strict JSON parser shows that the record stays valid after escaping.
  const nlohmann::json record = nlohmann::json::parse(LastRecord());
  EXPECT_EQ(record.at("trackname"), "Take \xEF\xBF\xBD(\xEF\xBF\xBD) <script>alert(\"x\")</script> \\ \xE2\x82\xAC");
  const std::optional<std::string> list = MessagePayload(Calls().back(), kMsgTagUserPresets);
  ASSERT_TRUE(list);
  EXPECT_EQ(nlohmann::json::parse(*list), nlohmann::json::array({"Fuzz\xEF\xBF\xBD<b>\"1\"&amp;"}));
}

TEST_F(EditorHooksTest, EveryLoadSendsTheWholeSequenceWithTheFolderScannedAnew)
{
  plugin.HandlePageLoaded();
  Calls().clear();
  // The file is added after the first load, so its presence in the second list shows that the
  // folder is rescanned on each load.
  talvik::testing::WriteFileBytes(PresetFile("Added"), {});
  plugin.GetParam(kParamDryWet)->Set(25.0);

  plugin.HandlePageLoaded();
  ASSERT_EQ(Calls().size(), 24u);
  // Dry/wet is the last value, at index 21, and 25 is sent as 0.25.
  EXPECT_EQ(Calls()[21], "SPVFD(10, 0.250000)");
  EXPECT_EQ(Calls()[23], "SAMFD(200, 13, \"WyJBZGRlZCJd\")");  // ["Added"]
}

TEST_F(EditorHooksTest, TheMeterIsSentAsAFiniteLevel)
{
  plugin.HandleIdle();
  EXPECT_EQ(Calls(), Lines{"SCVFD(1, -120.000000)"});

  // Digital silence reads minus infinity, which "%f" would print as -inf.
  plugin.SetSampleRate(48000.0);
  plugin.SetBlockSize(64);
  plugin.ReconfigureProcessing();
  std::vector<double> left(64, 0.0), right(64, 0.0);
  double* channels[] = {left.data(), right.data()};
  // The same buffers serve as input and output; all-zero input gives a level of minus infinity.
  plugin.ProcessBlock(channels, channels, 64);
  ASSERT_TRUE(std::isinf(plugin.LevelMeter().GetLevel()));
  Calls().clear();
  plugin.HandleIdle();
  // The non-finite level is sent as -120.000000, the same as before any audio.
  EXPECT_EQ(Calls(), Lines{"SCVFD(1, -120.000000)"});

  left.assign(64, 0.5);
  right.assign(64, 0.5);
  plugin.ProcessBlock(channels, channels, 64);
  Calls().clear();
  plugin.HandleIdle();
  char expected[64];
  // With a finite level, the expected line uses %f, which gives the same six decimals the plug-in
  // must send.
  std::snprintf(expected, sizeof expected, "SCVFD(1, %f)", plugin.LevelMeter().GetLevel());
  EXPECT_EQ(Calls(), Lines{expected});
}

} // namespace
