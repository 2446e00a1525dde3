/*
 * Converts text between UTF-8 and UTF-16 by decoding each character to a code point and encoding
 * it again. DecodeUtf8 and AppendUtf16 carry UTF-8 into UTF-16; the surrogate tests and AppendUtf8
 * carry UTF-16 back. CopyUtf8ToUtf16Field builds on the first direction to fill fixed-size
 * interface fields.
 */
#include "platform/vst3_sdk/utf16_text.h"

#include <algorithm>

namespace Steinberg
{
namespace
{

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
  // Continuation bytes have the form 10xxxxxx.
  return (byte & 0xC0) == 0x80;
}

// Decodes the character at position, advancing past it; rejects overlong forms,
// surrogates and values above U+10FFFF.
char32_t DecodeUtf8(std::string_view text, size_t& position)
{
  const auto lead = static_cast<unsigned char>(text[position]);
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80)
  {
    ++position;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0)
  {
    length = 2;
    value = lead & 0x1F;
    // smallest is the lowest value each length may encode, so C0 80, which decodes to 0, is
    // refused as overlong.
    smallest = 0x80;
  }
  else if ((lead & 0xF0) == 0xE0)
  {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  }
  else if ((lead & 0xF8) == 0xF0)
  {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  }
  else
  {
    ++position;
    return kReplacement;
  }

  // Too few bytes are left: only the lead byte is consumed, so decoding resumes on what follows.
  if (text.size() - position < length)
  {
    ++position;
    return kReplacement;
  }
  for (size_t i = 1; i < length; ++i)
  {
    const auto byte = static_cast<unsigned char>(text[position + i]);
    if (!IsContinuation(byte))
    {
      // Only the lead is skipped, so the byte that broke the sequence starts the next character.
      ++position;
      return kReplacement;
    }
    value = (value << 6) | (byte & 0x3F);
  }
  // E3 80 80 gives 0x3000 and passes, while ED A0 80 gives 0xD800, a surrogate, and becomes
  // U+FFFD.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
  {
    ++position;
    return kReplacement;
  }
  position += length;
  return value;
}

void AppendUtf16(std::u16string& out, char32_t value)
{
  if (value < 0x10000)
  {
    out.push_back(static_cast<char16>(value));
    return;
  }
  // U+1F600 minus 0x10000 is 0xF600; 0xD800 + 0x3D gives 0xD83D and 0xDC00 + 0x200 gives 0xDE00.
  value -= 0x10000;
  out.push_back(static_cast<char16>(0xD800 + (value >> 10)));
  out.push_back(static_cast<char16>(0xDC00 + (value & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t value)
{
  // Values reach here below 0x110000, so four bytes are enough.
  if (value < 0x80)
  {
    out.push_back(static_cast<char>(value));
  }
  else if (value < 0x800)
  {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
  else if (value < 0x10000)
  {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
  else
  {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

bool IsHighSurrogate(char16 unit)
{
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16 unit)
{
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view utf8)
{
  std::u16string out;
  size_t position = 0;
  while (position < utf8.size())
    AppendUtf16(out, DecodeUtf8(utf8, position));
  return out;
}

std::string Utf8FromUtf16(const char16* text, size_t maxUnits)
{
  std::string out;
  if (!text)
    return out;
  for (size_t i = 0; i < maxUnits && text[i] != 0; ++i)
  {
    const char16 unit = text[i];
    // A pair must lie within maxUnits; a high surrogate in the last allowed unit becomes U+FFFD.
    if (IsHighSurrogate(unit) && i + 1 < maxUnits && IsLowSurrogate(text[i + 1]))
    {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const char32_t value = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      AppendUtf8(out, value);
      ++i;
    }
    else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
    {
      AppendUtf8(out, kReplacement);
    }
    else
    {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

void CopyUtf8ToUtf16Field(std::string_view utf8, char16* field, size_t fieldUnits)
{
  if (fieldUnits == 0)
    return;
  // The whole field is zeroed first, so the copy is always terminated and no old text remains
  // behind it.
  std::fill(field, field + fieldUnits, char16{0});
  const std::u16string units = Utf16FromUtf8(utf8);
  // One unit is kept for the terminator: a 6-unit field takes at most 5.
  size_t count = std::min(units.size(), fieldUnits - 1);
  // A pair is kept whole or left out.
  if (count > 0 && count < units.size() && IsHighSurrogate(units[count - 1]))
    --count;
  std::copy(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(count), field);
}

} // namespace Steinberg
