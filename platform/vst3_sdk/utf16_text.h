#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg
{

// Conversions between the UTF-8 of the framework and the UTF-16 of the interfaces. Any
// thread but the audio thread (they allocate). Malformed input never fails: each byte or
// unit that does not belong to a valid character becomes U+FFFD.

std::u16string Utf16FromUtf8(std::string_view utf8);

// Reads at most maxUnits units and stops at the first zero, so a field without a
// terminator is still read within its bounds.
std::string Utf8FromUtf16(const char16* text, size_t maxUnits);

// Fills a field of fieldUnits units with as many whole characters of utf8 as fit before a
// terminating zero; the rest of the field is zero.
void CopyUtf8ToUtf16Field(std::string_view utf8, char16* field, size_t fieldUnits);

template <size_t N>
void CopyUtf8ToUtf16Field(std::string_view utf8, char16 (&field)[N])
{
  CopyUtf8ToUtf16Field(utf8, field, N);
}

} // namespace Steinberg
