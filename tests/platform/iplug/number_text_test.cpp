// Numbers as text in a process that took a decimal-comma locale from the environment.
#include <gtest/gtest.h>

#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/iplug/number_text.h"
#include "testing/decimal_comma_locale.h"

namespace
{

using talvik::testing::DecimalCommaLocale;

// Switches the process to a decimal-comma locale before each test, so any formatting that followed
// the process locale would print commas and fail the comparisons.
class NumberTextTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(locale.Available());
    ASSERT_TRUE(locale.TakeLocale());
  }

  DecimalCommaLocale locale;
};

TEST_F(NumberTextTest, FixedTextIsWhatTheCLocalePrints)
{
  struct Case
  {
    double value;
    int decimals;
    const char* text;
  };
  const Case anchors[] = {
    {0.5, 6, "0.500000"},
    {-120.0, 6, "-120.000000"},
    {-15.0, 6, "-15.000000"},
    {-0.0, 6, "-0.000000"},
    {-1e-9, 6, "-0.000000"},
    {3.1, 1, "3.1"},
    {0.125, 2, "0.12"},  // an exact half goes to the even digit
    {0.375, 2, "0.38"},
    {2.5, 0, "2"},
    {1234567.891, 3, "1234567.891"},
    {std::numeric_limits<double>::infinity(), 6, "inf"},
    {-std::numeric_limits<double>::infinity(), 6, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
    {-std::numeric_limits<double>::quiet_NaN(), 6, "-nan"},
  };
  for (const Case& c : anchors)
  {
    EXPECT_EQ(iplug::FixedNumberText(c.value, c.decimals), c.text) << c.text;
    // Each anchor is also checked against the C-locale reference, so a faulty reference cannot
    // hide behind a matching result.
    EXPECT_EQ(DecimalCommaLocale::CLocaleFixed(c.value, c.decimals), c.text) << c.text;
  }

  // Covers the largest and smallest normal and subnormal doubles, values on each side of the
  // six-decimal rounding edge such as 5e-7 and 4.999999e-7, and 1e21, each at 0, 1, 6 and 17
  // decimals.
  const double extremes[] = {DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1e300, 5e-7, -5e-7, 4.999999e-7, 0.1, 1e21};
  for (const double value : extremes)
    for (const int decimals : {0, 1, 6, 17})
      EXPECT_EQ(iplug::FixedNumberText(value, decimals), DecimalCommaLocale::CLocaleFixed(value, decimals))
        << value << " with " << decimals;

  // A fixed seed gives the same 2000 values on every run; alternating signs and magnitudes from
  // 1e-12 to 1e12 cover both sides of the decimal point.
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> exponent(-12.0, 12.0);
  for (int i = 0; i < 2000; ++i)
  {
    const double value = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(random));
    ASSERT_EQ(iplug::FixedNumberText(value, 6), DecimalCommaLocale::CLocaleFixed(value, 6)) << value;
  }
}

TEST_F(NumberTextTest, GeneralTextIsWhatTheCLocalePrints)
{
  const double values[] = {48000.0, 44100.5, 0.25, -3.7, 1e-5, 123456789.0, 0.0, -0.0, DBL_MAX, DBL_TRUE_MIN};
  for (const double value : values)
    for (const int digits : {6, 10})
      EXPECT_EQ(iplug::GeneralNumberText(value, digits), DecimalCommaLocale::CLocaleGeneral(value, digits)) << value;
}

TEST_F(NumberTextTest, ALeadingNumberIsReadWithAPoint)
{
  struct Case
  {
    const char* text;
    std::optional<double> value;
    // What follows the number.
    const char* rest;
  };
  // Text with no number, a doubled or separated sign, or an out-of-range exponent such as 1e999
  // gives no value; an exponent mark with no digits after it, as in "1e", is left in the rest.
  const Case cases[] = {
    {"3.1", 3.1, ""},
    {"-14.5", -14.5, ""},
    {"  +2.5 dB", 2.5, " dB"},
    {"\t.5", 0.5, ""},
    {"1e3", 1000.0, ""},
    {"1e", 1.0, "e"},
    {"3,1", 3.0, ",1"},  // a comma ends the number, as in the "C" locale
    {"37 %", 37.0, " %"},
    {"50%", 50.0, "%"},
    {"-0", -0.0, ""},
    {"", std::nullopt, ""},
    {"   ", std::nullopt, ""},
    {"on", std::nullopt, ""},
    {"+-1", std::nullopt, ""},
    {"++1", std::nullopt, ""},
    {"- 1", std::nullopt, ""},
    {"1e999", std::nullopt, ""},
  };
  for (const Case& c : cases)
  {
    const std::optional<double> value = iplug::LeadingNumber(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (value)
    {
      EXPECT_EQ(*value, *c.value) << '"' << c.text << '"';
      // The sign bit is checked separately because -0.0 compares equal to 0.0; without this, the
      // "-0" case would also pass with a positive zero.
      EXPECT_EQ(std::signbit(*value), std::signbit(*c.value)) << '"' << c.text << '"';
      size_t numberEnd = 0;
      // The overload with an end position must give the same value and report where the number
      // stops; for "  +2.5 dB" that leaves " dB".
      ASSERT_EQ(iplug::LeadingNumber(c.text, &numberEnd), value) << '"' << c.text << '"';
      EXPECT_EQ(std::string(c.text).substr(numberEnd), c.rest) << '"' << c.text << '"';
    }
  }
}

} // namespace
