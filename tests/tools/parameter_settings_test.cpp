/*
 * Checks ResolveSetting and DescribeParameters against a fixed table of seven parameters, some
 * plain ranges with or without a unit and some lists of items. ResolveSetting gives either a
 * ParameterSetting, with the parameter's index and plain value, or a refusal text, and each test
 * checks which came back and what it holds. The accepted cases run again in a decimal-comma locale
 * to show that reading and describing numbers ignore the locale.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "testing/decimal_comma_locale.h"
#include "tools/render/parameter_settings.h"

namespace
{

// Fields are name, unit, minimum, maximum, default and item texts, as the expected description
// bears out; an empty item list makes a plain range. The trailing space in "Ultra " lets the tests
// match that item with and without it.
const std::vector<RenderParameter> kParameters = {
  {"Input", "dB", -15.0, 15.0, 0.0, {}},
  {"Dist", "", 0.0, 1.0, 0.0, {}},
  {"Mod Type", "", 0.0, 2.0, 0.0, {"Standard", "Ultra ", "Vaveza Zor"}},
  {"Bypass", "", 0.0, 1.0, 0.0, {"off", "on"}},
  {"Oversampling", "", 0.0, 5.0, 5.0, {"None", "2x", "4x", "8x", "16x", "Auto"}},
  {"Dry / Wet", "%", 0.0, 100.0, 100.0, {}},
  {"Tone", "", 0.0, 1.0, 0.5, {}},
};

struct TakenCase
{
  std::string name, value;
  int index;
  double plainValue;
};

// Item parameters take an index in range, with or without ".0", or an item text in any case, so
// "8X" is item 3 and "Ultra" still finds "Ultra ". Ranges take a sign, an exponent, spaces around
// the value and the parameter's own unit, spaced or not and in any case, so "-3db" gives -3.
const TakenCase kTaken[] = {
  {"Input", "-15", 0, -15.0},
  {"Input", "15", 0, 15.0},
  {"Input", "2.5", 0, 2.5},
  {"Input", "+2.5", 0, 2.5},
  {"Input", "-3 dB", 0, -3.0},
  {"Input", "-3db", 0, -3.0},
  {"Input", " 1e1 ", 0, 10.0},
  {"Dist", "0", 1, 0.0},
  {"Dist", "1", 1, 1.0},
  {"Dist", ".25", 1, 0.25},
  {"Mod Type", "1", 2, 1.0},
  {"Mod Type", "1.0", 2, 1.0},
  {"Mod Type", "Ultra", 2, 1.0},
  {"Mod Type", "Ultra ", 2, 1.0},
  {"Mod Type", "vaveza zor", 2, 2.0},
  {"Mod Type", "Standard", 2, 0.0},
  {"Bypass", "on", 3, 1.0},
  {"Bypass", "0", 3, 0.0},
  {"Oversampling", "Auto", 4, 5.0},
  {"Oversampling", "8x", 4, 3.0},
  {"Oversampling", "8X", 4, 3.0},
  {"Oversampling", "None", 4, 0.0},
  {"Oversampling", "4", 4, 4.0},
  {"Dry / Wet", "50", 5, 50.0},
  {"Dry / Wet", "50%", 5, 50.0},
  {"Dry / Wet", "50.5 %", 5, 50.5},
};

void ExpectTaken(const TakenCase& c)
{
  SCOPED_TRACE(c.name + "=" + c.value);
  const auto resolved = ResolveSetting(kParameters, c.name, c.value);
  // On a refusal the string alternative is printed, so the failure shows why the value was turned
  // down.
  ASSERT_TRUE(std::holds_alternative<ParameterSetting>(resolved)) << std::get<std::string>(resolved);
  EXPECT_EQ(std::get<ParameterSetting>(resolved).index, c.index);
  EXPECT_EQ(std::get<ParameterSetting>(resolved).plainValue, c.plainValue);
}

TEST(ParameterSettingsTest, NumbersInRangeWithTheirUnitsAndItemTextsAreTaken)
{
  for (const TakenCase& c : kTaken)
    ExpectTaken(c);
}

TEST(ParameterSettingsTest, RefusalsSayWhatTheParameterTakes)
{
  const std::string modTypeTakes =
    R"("Mod Type" takes an item number or text, 0 "Standard", 1 "Ultra ", 2 "Vaveza Zor"; not )";
  const struct
  {
    std::string name, value, message;
  } cases[] = {
    {"Dist", "1.5", "\"Dist\" takes 0 to 1, not \"1.5\""},
    {"Dist", "-0.01", "\"Dist\" takes 0 to 1, not \"-0.01\""},
    {"Dist", "much", "\"Dist\" takes 0 to 1, not \"much\""},
    {"Dist", "nan", "\"Dist\" takes 0 to 1, not \"nan\""},
    {"Dist", "inf", "\"Dist\" takes 0 to 1, not \"inf\""},
    {"Dist", "", "\"Dist\" takes 0 to 1, not \"\""},
    {"Dist", "0,5", "\"Dist\" takes 0 to 1, not \"0,5\""},
    {"Dist", "0.5%", "\"Dist\" takes 0 to 1, not \"0.5%\""},
    {"Dist", "+", "\"Dist\" takes 0 to 1, not \"+\""},
    {"Dist", "+-0", "\"Dist\" takes 0 to 1, not \"+-0\""},
    {"Dist", "\t1", "\"Dist\" takes 0 to 1, not \"\t1\""},  // only spaces stand around a value
    {"Input", "16", "\"Input\" takes -15 to 15 dB, not \"16\""},
    {"Input", "3 %", "\"Input\" takes -15 to 15 dB, not \"3 %\""},
    {"Input", "3 dB dB", "\"Input\" takes -15 to 15 dB, not \"3 dB dB\""},
    {"Dry / Wet", "101%", "\"Dry / Wet\" takes 0 to 100 %, not \"101%\""},
    {"Mod Type", "3", modTypeTakes + "\"3\""},
    {"Mod Type", "1.5", modTypeTakes + "\"1.5\""},
    {"Mod Type", "-1", modTypeTakes + "\"-1\""},
    {"Mod Type", "Heavy", modTypeTakes + "\"Heavy\""},
    {"Bypass", "0.5", R"("Bypass" takes an item number or text, 0 "off", 1 "on"; not "0.5")"},
    {"Oversampling", "32x",
     R"("Oversampling" takes an item number or text, 0 "None", 1 "2x", 2 "4x", 3 "8x", 4 "16x", 5 "Auto"; not "32x")"},
    {"Oversampling", "2.5", R"("Oversampling" takes an item number or text, 0 "None")"},
    {"Drive", "1", "no parameter is named \"Drive\"; the parameters are:\n  \"Input\"\n  \"Dist\""},
    {"dist", "1", "no parameter is named \"dist\""},
  };
  // Refusals quote the value as given: nan, inf, an empty value, a decimal comma, a unit the
  // parameter lacks, a repeated unit and a tab before the value are all turned down. A parameter
  // name, unlike an item text, must match in case, so "dist" is unknown.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name + "=" + c.value);
    const auto resolved = ResolveSetting(kParameters, c.name, c.value);
    ASSERT_TRUE(std::holds_alternative<std::string>(resolved));
    // rfind at position 0 checks only that the refusal begins with the message, so the
    // Oversampling "2.5" case and the unknown-name cases give just the start of a longer list.
    EXPECT_EQ(std::get<std::string>(resolved).rfind(c.message, 0), 0u) << std::get<std::string>(resolved);
  }
}

// Each quoted name is padded to 16 characters, two more than the quoted "Oversampling"; numbers
// print without trailing zeros, and an item default gives both its number and its text.
const char* const kDescription =
  "  \"Input\"         -15 to 15 dB (default 0 dB)\n"
  "  \"Dist\"          0 to 1 (default 0)\n"
  "  \"Mod Type\"      0 \"Standard\", 1 \"Ultra \", 2 \"Vaveza Zor\" (default 0 \"Standard\")\n"
  "  \"Bypass\"        0 \"off\", 1 \"on\" (default 0 \"off\")\n"
  "  \"Oversampling\"  0 \"None\", 1 \"2x\", 2 \"4x\", 3 \"8x\", 4 \"16x\", 5 \"Auto\" (default 5 \"Auto\")\n"
  "  \"Dry / Wet\"     0 to 100 % (default 100 %)\n"
  "  \"Tone\"          0 to 1 (default 0.5)\n";

TEST(ParameterSettingsTest, TheDescriptionGivesEveryRangeUnitItemAndDefault)
{
  EXPECT_EQ(DescribeParameters(kParameters), kDescription);
}

// A process that took a decimal-comma locale still reads and writes numbers with a point.
TEST(ParameterSettingsTest, NumbersDoNotFollowTheLocale)
{
  talvik::testing::DecimalCommaLocale locale;
  ASSERT_TRUE(locale.Available());
  ASSERT_TRUE(locale.TakeLocale());
  for (const TakenCase& c : kTaken)
    ExpectTaken(c);
  // Under that locale "0,5" is still refused, so the comma never becomes a decimal sign.
  EXPECT_TRUE(std::holds_alternative<std::string>(ResolveSetting(kParameters, "Dist", "0,5")));
  EXPECT_EQ(DescribeParameters(kParameters), kDescription);
}

} // namespace
