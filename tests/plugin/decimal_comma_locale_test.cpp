// The plug-in in a host that took a German user's locale (decimal comma) from the
// environment: every number it writes or reads is the same as in the "C" locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/iplug/byte_chunk.h"
#include "platform/vst3_sdk/host_application.h"
#include "platform/vst3_sdk/utf16_text.h"
#include "plugin/message_tags.h"
#include "tests/plugin/page_fixture.h"
#include "testing/decimal_comma_locale.h"

namespace
{

using talvik::testing::DecimalCommaLocale;
using talvik::testing::kDefaultValueCalls;
using talvik::testing::kParameterDescriptionCalls;
using talvik::testing::Lines;

// The host takes the locale at start, before it makes any plug-in.
class LocaleTakenFirst
{
protected:
  // This base is constructed before PageTest, so anything PageTest builds is made after the locale
  // switch, as in a host.
  LocaleTakenFirst() { taken = locale.TakeLocale(); }

  DecimalCommaLocale locale;
  // The outcome is recorded here so that SetUp can fail with a message, rather than the
  // constructor failing.
  bool taken = false;
};

class DecimalCommaLocaleTest : protected LocaleTakenFirst, public talvik::testing::PageTest
{
protected:
  void SetUp() override
  {
    // Both assertions stop the test instead of letting it pass with the C locale still in effect.
    ASSERT_TRUE(locale.Available());
    ASSERT_TRUE(taken) << "the process did not take the decimal-comma locale";
  }
};

TEST_F(DecimalCommaLocaleTest, APageLoadSendsTheDescriptionsAndValuesAsInTheCLocale)
{
  plugin.HandlePageLoaded();
  // The first 11 calls are parameter descriptions and the next 11 are default values; both must
  // match the C-locale lines exactly.
  ASSERT_GE(Calls().size(), 22u);
  EXPECT_EQ(Lines(Calls().begin(), Calls().begin() + 11), kParameterDescriptionCalls);
  EXPECT_EQ(Lines(Calls().begin() + 11, Calls().begin() + 22), kDefaultValueCalls);
}

TEST_F(DecimalCommaLocaleTest, ValuesAndTheMeterKeepTheirFractionWithAPoint)
{
  struct Case
  {
    int paramIdx;
    double value;
    bool normalized;
    const char* call;
  };
  // Plain values are sent normalized: input 3.1 becomes 0.603333, input -15 becomes 0.000000, and
  // dry/wet 37.5 becomes 0.375000.
  const Case cases[] = {
    {kParamTone, 0.25, true, "SPVFD(1, 0.250000)"},
    {kParamInput, 3.1, false, "SPVFD(0, 0.603333)"},
    {kParamInput, -15.0, false, "SPVFD(0, 0.000000)"},
    {kParamDryWet, 37.5, false, "SPVFD(10, 0.375000)"},
  };
  for (const Case& c : cases)
  {
    Calls().clear();
    plugin.SendParameterValueToPage(c.paramIdx, c.value, c.normalized);
    EXPECT_EQ(Calls(), Lines{c.call});
  }

  Calls().clear();
  plugin.HandleIdle();
  // With no audio processed yet, the meter sends -120.000000.
  EXPECT_EQ(Calls(), Lines{"SCVFD(1, -120.000000)"});

  // A level with a fraction of its own, from a block of a quiet tone.
  constexpr int kFrames = 4800;
  // A 440 Hz sine at amplitude 0.3 over 4800 frames is a tenth of a second at 48 kHz.
  plugin.SetSampleRate(48000.0);
  plugin.SetBlockSize(kFrames);
  std::vector<double> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  for (int i = 0; i < kFrames; ++i)
    left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  plugin.ProcessBlock(inputs, outputs, kFrames);
  const double level = plugin.LevelMeter().GetLevel();
  ASSERT_TRUE(std::isfinite(level));
  // The level must have a fractional part; otherwise no decimal separator would appear and the
  // check would prove nothing.
  ASSERT_NE(level, std::trunc(level));
  Calls().clear();
  plugin.HandleIdle();
  // The expected text is formatted in the C locale to six decimals, the same width as the other
  // calls.
  EXPECT_EQ(Calls(), Lines{"SCVFD(1, " + DecimalCommaLocale::CLocaleFixed(level, 6) + ")"});
}

TEST_F(DecimalCommaLocaleTest, TextsForTheHostUseAPointBothWays)
{
  using Steinberg::String128;
  using Steinberg::Vst::ParamValue;
  struct Case
  {
    int paramIdx;
    double plain;
    const char* text;
  };
  // initialize needs a host context; terminate at the end undoes it.
  Steinberg::Vst::HostApplication host("Test Host");
  ASSERT_EQ(plugin.initialize(&host), Steinberg::kResultOk);
  const Case cases[] = {
    {kParamInput, 3.1, "3.1"},
    {kParamInput, -14.5, "-14.5"},
    {kParamTone, 0.25, "0.25"},
    {kParamDryWet, 37.0, "37"},
  };
  for (const Case& c : cases)
  {
    const iplug::IParam& param = *plugin.GetParam(c.paramIdx);
    EXPECT_EQ(param.GetDisplayText(c.plain), c.text);
    const auto id = static_cast<Steinberg::Vst::ParamID>(c.paramIdx);
    // Round trip: both the displayed string and the typed string must use a point, and parsing
    // must give back the same normalized value within 1e-12.
    const ParamValue normalized = plugin.plainParamToNormalized(id, c.plain);
    String128 shown{};
    ASSERT_EQ(plugin.getParamStringByValue(id, normalized, shown), Steinberg::kResultOk);
    // String128 holds 128 UTF-16 units, and the conversion reads at most that many.
    EXPECT_EQ(Steinberg::Utf8FromUtf16(shown, 128), c.text);
    // What a user types into the host's field.
    String128 typed{};
    Steinberg::CopyUtf8ToUtf16Field(c.text, typed);
    ParamValue back = -1.0;
    ASSERT_EQ(plugin.getParamValueByString(id, typed, back), Steinberg::kResultOk) << c.text;
    EXPECT_NEAR(back, normalized, 1e-12) << c.text;
  }
  plugin.terminate();
}

TEST_F(DecimalCommaLocaleTest, ThePagesNumbersAreReadWithAPoint)
{
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":1,"value":0.25})");
  EXPECT_EQ(plugin.GetParam(kParamTone)->Value(), 0.25);
  // Page values arrive normalized with a point: 0.6 for input lands near 3.0 as a plain value.
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":0,"value":0.6})");
  EXPECT_NEAR(plugin.GetParam(kParamInput)->Value(), 3.0, 1e-12);
  // Fractional resize sizes are truncated to whole pixels, 612.7 to 612 and 510.5 to 510.
  SendRequest(kMsgTagResize, R"({"x":612.7,"y":510.5})");
  EXPECT_EQ(view.viewSizes, (std::vector<std::pair<int, int>>{{612, 510}}));
}

TEST_F(DecimalCommaLocaleTest, TheStateKeepsFractionsWithAPoint)
{
  plugin.GetParam(kParamInput)->Set(-3.7);
  plugin.GetParam(kParamTone)->Set(0.25);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plugin.WriteStateChunk(chunk));
  // The text starts after the chunk's first four bytes.
  const std::string text(reinterpret_cast<const char*>(chunk.GetData()) + 4, static_cast<size_t>(chunk.Size() - 4));
  EXPECT_NE(text.find(R"({"name":"Input","value":-3.7})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"name":"Tone","value":0.25})"), std::string::npos) << text;

  talvik::testing::RecordingPlugin restored;
  // The returned position equals Size, meaning the whole chunk was consumed.
  EXPECT_EQ(restored.ReadStateChunk(chunk, 0), chunk.Size());
  EXPECT_EQ(restored.GetParam(kParamInput)->Value(), -3.7);
  EXPECT_EQ(restored.GetParam(kParamTone)->Value(), 0.25);
}

} // namespace
