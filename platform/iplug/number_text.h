#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace iplug
{

// Numbers as text, the same in every process locale: a host that took its user's locale
// (a decimal comma) may do so at any time, and it must never reach the page, the host's
// parameter texts or a file. Any thread.

// "%.*f" exactly as the C library prints it in the "C" locale: a point, no grouping, -0
// with its sign, non-finite values as "inf", "-inf", "nan" or "-nan". At most 30 decimals.
inline std::string FixedNumberText(double value, int decimals)
{
  // The largest double has 309 digits before the point.
  std::array<char, 352> text;
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                          std::clamp(decimals, 0, 30));
  return error == std::errc() ? std::string(text.data(), end) : std::string();
}

// "%.*g" likewise, with at most 30 significant digits.
inline std::string GeneralNumberText(double value, int significantDigits)
{
  std::array<char, 64> text;
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general,
                                          std::clamp(significantDigits, 0, 30));
  return error == std::errc() ? std::string(text.data(), end) : std::string();
}

// The decimal number at the start of a text, read as strtod reads it in the "C" locale:
// white space and a sign may come first and anything may follow; a comma ends the number.
// No hexadecimal. Nothing when no number starts the text or it lies beyond the range of
// a double. numberEnd, when given, receives where the number ends, for a reader of what
// follows it (units).
inline std::optional<double> LeadingNumber(std::string_view text, size_t* numberEnd = nullptr)
{
  size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string_view::npos)
    return std::nullopt;
  // The reader takes a minus sign itself, but no plus sign.
  if (text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
    ++at;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc())
    return std::nullopt;
  if (numberEnd)
    *numberEnd = static_cast<size_t>(end - text.data());
  return value;
}

} // namespace iplug
