/*
 * Checks the plug-in's eleven parameters against a table of expected definitions, then how values
 * are stored: rounded to the step when the parameter is stepped, clamped to its range, and
 * replaced by the default when not a number. Further tests cover the linear mapping to and from
 * the 0..1 normalized range, display texts, the single factory slot holding every default, the
 * configuration record and the byte order of a four-character code. Each ParametersTest gets a new
 * plug-in instance, so values set in one test never reach another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/plugin_configuration.h"
#include "tests/plugin/plugin_fixture.h"

namespace
{

using iplug::IParam;

// One expected parameter definition; normalizedDefault is (defaultValue - minimum) / (maximum -
// minimum), e.g. Input gives (0 + 15) / 30 = 0.5 and Oversampling 5 / 5 = 1.
struct ParameterRow
{
  int index;
  const char* name;
  IParam::EParamType type;
  double defaultValue, minimum, maximum, step;
  bool stepped;
  const char* label;
  IParam::EParamUnit unit;
  // Empty for continuous parameters; otherwise text k belongs to value k, as the loop in the first
  // test checks.
  std::vector<std::string> displayTexts;
  double normalizedDefault;
};

// step and stepped are independent: Dry / Wet has step 1 yet is not stepped, so values between
// steps are kept. Mod Type's second text keeps its trailing space, and the display test expects it
// as written.
const std::vector<ParameterRow> kParameterTable = {
  {kParamInput, "Input", IParam::kTypeDouble, 0, -15, 15, 0.1, false, "dB", IParam::kUnitDB, {}, 0.5},
  {kParamTone, "Tone", IParam::kTypeDouble, 0.5, 0, 1, 0.01, false, "", IParam::kUnitCustom, {}, 0.5},
  {kParamLevel, "Level", IParam::kTypeDouble, 0.5, 0, 1, 0.01, false, "", IParam::kUnitCustom, {}, 0.5},
  {kParamDist, "Dist", IParam::kTypeDouble, 0, 0, 1, 0.01, false, "", IParam::kUnitCustom, {}, 0},
  {kParamAnalogEmulation, "Analog Emulation", IParam::kTypeBool, 1, 0, 1, 1, true, "", IParam::kUnitCustom, {"off", "on"}, 1},
  {kParamAnalogHiss, "Analog Hiss", IParam::kTypeBool, 1, 0, 1, 1, true, "", IParam::kUnitCustom, {"off", "on"}, 1},
  {kParamModType, "Mod Type", IParam::kTypeEnum, 0, 0, 2, 1, true, "", IParam::kUnitCustom, {"Standard", "Ultra ", "Vaveza Zor"}, 0},
  {kParamLessShrill, "Less shrill", IParam::kTypeBool, 0, 0, 1, 1, true, "", IParam::kUnitCustom, {"off", "on"}, 0},
  {kParamBypass, "Bypass", IParam::kTypeBool, 0, 0, 1, 1, true, "", IParam::kUnitCustom, {"off", "on"}, 0},
  {kParamOversampling, "Oversampling", IParam::kTypeEnum, 5, 0, 5, 1, true, "", IParam::kUnitCustom, {"None", "2x", "4x", "8x", "16x", "Auto"}, 1},
  {kParamDryWet, "Dry / Wet", IParam::kTypeDouble, 100, 0, 100, 1, false, "%", IParam::kUnitPercentage, {}, 1},
};

class ParametersTest : public ::testing::Test
{
protected:
  // The member initializer runs for each test, so every test starts from default values.
  std::unique_ptr<TalvikQuorvel> plugin = talvik::testing::MakePlugin();
  // Dereferences the returned pointer unchecked, so only indexes below NParams() may be passed.
  IParam& Param(int index) { return *plugin->GetParam(index); }
};

TEST_F(ParametersTest, ElevenParametersAsTheTableDefinesThem)
{
  // ASSERT stops the test here, before Param is called with indexes the plug-in may not have.
  ASSERT_EQ(plugin->NParams(), kParameterCount);
  ASSERT_EQ(kParameterCount, 11);
  for (const auto& row : kParameterTable)
  {
    SCOPED_TRACE(row.name);
    const IParam& param = Param(row.index);
    EXPECT_EQ(param.GetName(), row.name);
    EXPECT_EQ(param.Type(), row.type);
    EXPECT_EQ(param.GetDefault(), row.defaultValue);
    EXPECT_EQ(param.GetMin(), row.minimum);
    EXPECT_EQ(param.GetMax(), row.maximum);
    EXPECT_EQ(param.GetStep(), row.step);
    EXPECT_EQ(param.Stepped(), row.stepped);
    // Every parameter must be automatable, have no group and the default display type, whatever
    // its row says.
    EXPECT_TRUE(param.CanAutomate());
    EXPECT_EQ(param.GetLabel(), row.label);
    EXPECT_EQ(param.GetGroup(), "");
    EXPECT_EQ(param.Unit(), row.unit);
    EXPECT_EQ(param.DisplayType(), 0);
    // ASSERT rather than EXPECT: the loop below indexes row.displayTexts by the plug-in's count.
    ASSERT_EQ(param.NumDisplayTexts(), static_cast<int>(row.displayTexts.size()));
    for (int k = 0; k < param.NumDisplayTexts(); ++k)
    {
      EXPECT_EQ(param.DisplayTextAt(k).first, k);
      EXPECT_EQ(param.DisplayTextAt(k).second, row.displayTexts[static_cast<size_t>(k)]);
    }
    // A new plug-in holds each default, so its plain and normalized values must match the row.
    EXPECT_EQ(param.Value(), row.defaultValue);
    EXPECT_EQ(param.GetNormalized(), row.normalizedDefault);
  }
}

struct ConstrainCase
{
  int index;
  double set;
  double holds;
};

// Stepped parameters round to the nearest step, halves away from zero, and then clamp:
// Oversampling 2.5 holds 3, -2.5 rounds to -3 and clamps to 0, 7 clamps to 5. Parameters that are
// not stepped keep an off-step value as given, as Dry / Wet 50.5 and Input 3.14 show, but still
// clamp, as Input 20 to 15.
TEST_F(ParametersTest, StoredValuesAreSteppedThenClamped)
{
  const ConstrainCase cases[] = {
    {kParamOversampling, 2.5, 3},  {kParamOversampling, 4.5, 5}, {kParamOversampling, -0.4, 0},
    {kParamOversampling, 7, 5},    {kParamOversampling, -2.5, 0}, {kParamBypass, 0.5, 1},
    {kParamBypass, 0.49, 0},       {kParamModType, 1.5, 2},      {kParamDryWet, 50.5, 50.5},
    {kParamDryWet, 150, 100},      {kParamInput, 3.14, 3.14},    {kParamInput, 20, 15},
    {kParamInput, -40, -15},       {kParamTone, 0.255, 0.255},   {kParamDist, -1, 0},
  };
  for (const auto& c : cases)
  {
    // The trace names parameter and value, since one parameter appears in several cases.
    SCOPED_TRACE(Param(c.index).GetName() + " set to " + std::to_string(c.set));
    Param(c.index).Set(c.set);
    EXPECT_EQ(Param(c.index).Value(), c.holds);
  }
}

TEST_F(ParametersTest, AValueThatIsNotANumberStoresTheDefault)
{
  for (const auto& row : kParameterTable)
  {
    // Setting the maximum first makes the NaN visibly restore the default for rows whose maximum
    // differs from it, such as Input (15 against 0); for Analog Emulation, Analog Hiss,
    // Oversampling and Dry / Wet the two are equal.
    Param(row.index).Set(row.maximum);
    Param(row.index).Set(std::nan(""));
    EXPECT_EQ(Param(row.index).Value(), row.defaultValue) << row.name;
  }
}

TEST_F(ParametersTest, NormalizedValuesUseTheLinearShape)
{
  struct Case
  {
    int index;
    double plain;
    double normalized;
  } const cases[] = {
    {kParamInput, 0, 0.5},        {kParamInput, -15, 0},      {kParamDryWet, 100, 1},
    {kParamDryWet, 25, 0.25},     {kParamOversampling, 5, 1}, {kParamModType, 2, 1},
    {kParamModType, 1, 0.5},      {kParamOversampling, 1, 0.2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(Param(c.index).GetName());
    // Set stores the plain value, GetNormalized gives (value - min) / (max - min), and ShapeLinear
    // maps back: Oversampling 1 gives 1 / 5 = 0.2, Dry / Wet 25 gives 0.25. EXPECT_DOUBLE_EQ
    // allows the last-bit error of the division.
    Param(c.index).Set(c.plain);
    EXPECT_DOUBLE_EQ(Param(c.index).GetNormalized(), c.normalized);
    EXPECT_DOUBLE_EQ(IParam::ShapeLinear::ValueFromNormalized(Param(c.index), c.normalized), c.plain);
  }
}

TEST_F(ParametersTest, ValuesFromNormalizedAreConstrainedWhenStored)
{
  Param(kParamOversampling).SetNormalized(0.5);
  EXPECT_EQ(Param(kParamOversampling).Value(), 3);  // 2.5 rounds away from zero
  // 0.5 maps to exactly 1 on Mod Type's 0..2 range, already a step, so nothing rounds.
  Param(kParamModType).SetNormalized(0.5);
  EXPECT_EQ(Param(kParamModType).Value(), 1);
  // 1.5 lies outside 0..1; it maps to -15 + 1.5 * 30 = 30, which is clamped to the maximum 15.
  Param(kParamInput).SetNormalized(1.5);
  EXPECT_EQ(Param(kParamInput).Value(), 15);
}

// Continuous values show as many decimals as the step has: step 0.1 gives 3.1, step 0.01 gives
// 0.26, step 1 gives 50. Parameters with display texts show the text for the value instead.
TEST_F(ParametersTest, DisplayTextsFollowTheStep)
{
  EXPECT_EQ(Param(kParamInput).GetDisplayText(3.14), "3.1");
  EXPECT_EQ(Param(kParamTone).GetDisplayText(0.255), "0.26");
  EXPECT_EQ(Param(kParamDryWet).GetDisplayText(50), "50");
  EXPECT_EQ(Param(kParamModType).GetDisplayText(1), "Ultra ");
  EXPECT_EQ(Param(kParamBypass).GetDisplayText(1), "on");
  EXPECT_EQ(Param(kParamOversampling).GetDisplayText(5), "Auto");
}

TEST_F(ParametersTest, TheFactorySlotHoldsEveryDefault)
{
  ASSERT_EQ(plugin->NPresets(), 1);
  const iplug::IPreset* slot = plugin->GetPreset(0);
  EXPECT_TRUE(slot->initialized);
  EXPECT_EQ(slot->name, "Empty");
  iplug::IByteChunk defaults;
  // The slot's chunk must equal, byte for byte, a fresh state chunk of the default values.
  plugin->WriteStateChunk(defaults);
  EXPECT_EQ(slot->chunk, defaults);

  // Changing values and recalling the slot brings the defaults back.
  Param(kParamDist).Set(0.8);
  Param(kParamOversampling).Set(0);
  ASSERT_TRUE(plugin->RecallPresetByName("Empty"));
  for (const auto& row : kParameterTable)
    EXPECT_EQ(Param(row.index).Value(), row.defaultValue) << row.name;
  // Slot names match case-sensitively, and an empty name matches no slot.
  EXPECT_FALSE(plugin->RecallPresetByName("empty"));
  EXPECT_FALSE(plugin->RecallPresetByName(""));
}

// Pins every field of the record the plug-in is configured from.
TEST(PluginConfigurationTest, RecordHoldsTheProductIdentity)
{
  const iplug::PluginConfiguration config = MakePluginConfiguration();
  // The same counts as kParameterCount and the single factory slot checked above.
  EXPECT_EQ(config.parameterCount, 11);
  EXPECT_EQ(config.presetCount, 1);
  EXPECT_EQ(config.channelIoText, "1-1 2-2");
  EXPECT_EQ(config.pluginName, "TalvikQuorvel");
  EXPECT_EQ(config.productName, "TalvikQuorvel");
  EXPECT_EQ(config.makerName, "Talvik");
  EXPECT_EQ(config.vendorVersion, 0x00020000);
  // Equal to FourCharCode("zTmg") as the last test checks; makerId likewise equals
  // FourCharCode("TlVk").
  EXPECT_EQ(config.uniqueId, 0x7A546D67);
  EXPECT_EQ(config.makerId, 0x546C566B);
  EXPECT_EQ(config.latency, 0);
  EXPECT_FALSE(config.receivesMidi);
  EXPECT_FALSE(config.sendsMidi);
  EXPECT_FALSE(config.midiPolyphonicExpression);
  EXPECT_TRUE(config.stateChunks);
  EXPECT_EQ(config.pluginType, 0);
  EXPECT_TRUE(config.hasEditor);
  // The editor opens at 600 by 600 and may be sized from 200 to 1800 in each dimension.
  EXPECT_EQ(config.editorWidth, 600);
  EXPECT_EQ(config.editorHeight, 600);
  EXPECT_EQ(config.minEditorWidth, 200);
  EXPECT_EQ(config.maxEditorWidth, 1800);
  EXPECT_EQ(config.minEditorHeight, 200);
  EXPECT_EQ(config.maxEditorHeight, 1800);
  EXPECT_FALSE(config.hostResizesEditor);
  // Only the macOS build names a bundle and an application group.
  EXPECT_EQ(config.bundleIdentifier, "");
  EXPECT_EQ(config.appGroupIdentifier, "");
}

// Packs four characters into a 32-bit value with the first in the top byte, e.g. "IEF1" gives
// 0x49, 0x45, 0x46, 0x31 from the top down.
TEST(FourCharCodeTest, FirstCharacterIsTheMostSignificantByte)
{
  EXPECT_EQ(iplug::FourCharCode("zTmg"), 0x7A546D67);
  EXPECT_EQ(iplug::FourCharCode("TlVk"), 0x546C566B);
  EXPECT_EQ(iplug::FourCharCode("IEF1"), 0x49454631);
}

} // namespace
