/*
 * Checks the UTF-8 and UTF-16 conversions. Characters of one to four bytes round-trip, and
 * malformed input of either kind becomes U+FFFD. A UTF-16 source is never read past the length
 * given, and CopyUtf8ToUtf16Field fills a fixed array with whole characters and a terminating
 * zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/vst3_sdk/utf16_text.h"

namespace
{

using namespace Steinberg;

TEST(Utf16TextTest, ConvertsEveryCharacterLengthBothWays)
{
  struct Case
  {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
    {"TalvikQuorvel", u"TalvikQuorvel"},
    {"Dry / Wet %", u"Dry / Wet %"},
    {"\xC3\x9C" "ber", u"\u00DCber"},
    {"\xE2\x82\xAC", u"\u20AC"},
    {"\xF0\x9F\x8E\xB8", u"\U0001F3B8"},
    {"", u""},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    // The length given includes the terminating zero, size() + 1, so the empty case passes a
    // length of 1.
    EXPECT_EQ(Utf8FromUtf16(c.utf16.c_str(), c.utf16.size() + 1), c.utf8) << c.utf8;
  }
}

TEST(Utf16TextTest, MalformedInputBecomesReplacementCharacters)
{
  struct Case
  {
    std::string utf8;
    std::u16string utf16;
  };
  // Each byte that cannot be part of a valid sequence becomes its own U+FFFD, so a two-byte
  // overlong form gives two and the four-byte value above U+10FFFF gives four.
  const Case cases[] = {
    {"a\xFF" "b", u"a\uFFFDb"},
    {"\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
    {"\xE2\x82", u"\uFFFD\uFFFD"},      // cut short
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);

  const char16 loneSurrogates[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  // A lone high or lone low surrogate each becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Utf8FromUtf16(loneSurrogates, 5), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Utf16TextTest, ReadsAnUnterminatedFieldOnlyWithinItsBounds)
{
  const char16 field[4] = {u'a', u'b', u'c', u'd'};
  EXPECT_EQ(Utf8FromUtf16(field, 4), "abcd");
  EXPECT_EQ(Utf8FromUtf16(field, 2), "ab");
  // A null pointer gives an empty string whatever the length.
  EXPECT_EQ(Utf8FromUtf16(nullptr, 4), "");
}

TEST(Utf16TextTest, AFieldKeepsWholeCharactersAndATerminatingZero)
{
  char16 field[4];
  // Four units hold three characters plus the zero, so "abcdef" stops at "abc".
  CopyUtf8ToUtf16Field("abcdef", field);
  EXPECT_EQ(std::u16string(field), u"abc");

  // The pair for U+1F3B8 does not fit behind "ab" and is left out whole.
  CopyUtf8ToUtf16Field("ab\xF0\x9F\x8E\xB8", field);
  EXPECT_EQ(std::u16string(field), u"ab");
  EXPECT_EQ(field[3], 0);
}

} // namespace
