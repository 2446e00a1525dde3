#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tools/render/parameter_settings.h"

namespace
{

const std::vector<RenderParameter> kParameters = {
  {"Input", "dB", -15.0, 15.0, {}},
  {"Dist", "", 0.0, 1.0, {}},
  {"Mod Type", "", 0.0, 2.0, {"Standard", "Ultra ", "Vaveza Zor"}},
  {"Bypass", "", 0.0, 1.0, {"off", "on"}},
  {"Oversampling", "", 0.0, 5.0, {"None", "2x", "4x", "8x", "16x", "Auto"}},
};

TEST(ParameterSettingsTest, NumbersInRangeAndItemTextsAreTaken)
{
  const struct
  {
    std::string name, value;
    int index;
    double plainValue;
  } cases[] = {
    {"Input", "-15", 0, -15.0},
    {"Input", "15", 0, 15.0},
    {"Input", "2.5", 0, 2.5},
    {"Dist", "0", 1, 0.0},
    {"Dist", "1", 1, 1.0},
    {"Mod Type", "1", 2, 1.0},
    {"Mod Type", "Ultra", 2, 1.0},
    {"Mod Type", "Ultra ", 2, 1.0},
    {"Mod Type", "vaveza zor", 2, 2.0},
    {"Mod Type", "Standard", 2, 0.0},
    {"Bypass", "on", 3, 1.0},
    {"Oversampling", "Auto", 4, 5.0},
    {"Oversampling", "8x", 4, 3.0},
    {"Oversampling", "8X", 4, 3.0},
    {"Oversampling", "None", 4, 0.0},
    {"Oversampling", "4", 4, 4.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name + "=" + c.value);
    const auto resolved = ResolveSetting(kParameters, c.name, c.value);
    ASSERT_TRUE(std::holds_alternative<ParameterSetting>(resolved)) << std::get<std::string>(resolved);
    EXPECT_EQ(std::get<ParameterSetting>(resolved).index, c.index);
    EXPECT_EQ(std::get<ParameterSetting>(resolved).plainValue, c.plainValue);
  }
}

TEST(ParameterSettingsTest, RefusalsNameTheRange)
{
  const struct
  {
    std::string name, value, message;
  } cases[] = {
    {"Dist", "1.5", "\"Dist\" takes 0 to 1, not \"1.5\""},
    {"Dist", "-0.01", "\"Dist\" takes 0 to 1, not \"-0.01\""},
    {"Dist", "much", "\"Dist\" takes 0 to 1, not \"much\""},
    {"Dist", "nan", "\"Dist\" takes 0 to 1, not \"nan\""},
    {"Dist", "", "\"Dist\" takes 0 to 1, not \"\""},
    {"Input", "16", "\"Input\" takes -15 to 15 dB, not \"16\""},
    {"Mod Type", "3", R"("Mod Type" takes 0 to 2 (or "Standard", "Ultra ", "Vaveza Zor"), not "3")"},
    {"Mod Type", "Heavy", R"("Mod Type" takes 0 to 2 (or "Standard", "Ultra ", "Vaveza Zor"), not "Heavy")"},
    {"Oversampling", "32x", R"("Oversampling" takes 0 to 5 (or "None", "2x", "4x", "8x", "16x", "Auto"), not "32x")"},
    {"Drive", "1", "no parameter is named \"Drive\"; the parameters are:\n  \"Input\"\n  \"Dist\""},
    {"dist", "1", "no parameter is named \"dist\""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name + "=" + c.value);
    const auto resolved = ResolveSetting(kParameters, c.name, c.value);
    ASSERT_TRUE(std::holds_alternative<std::string>(resolved));
    EXPECT_EQ(std::get<std::string>(resolved).rfind(c.message, 0), 0u) << std::get<std::string>(resolved);
  }
}

} // namespace
