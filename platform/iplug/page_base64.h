#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace iplug
{

// Base64 with the standard alphabet and "=" padding, no line breaks.
std::string EncodeBase64(const void* data, size_t size);

// The size argument the page calls carry: the encoded text with its terminating zero,
// 4 × floor((n + 2) / 3) + 1.
size_t Base64BufferSize(size_t dataSize);

// Streaming, table-driven decoding into out: stops at the first character outside the
// alphabet ("=" of padding included) or when capacity bytes are written, whichever comes
// first; bits left over are dropped. Returns the number of bytes written.
size_t DecodeBase64Into(std::string_view text, unsigned char* out, size_t capacity);

// The page's payload as the bridge decodes it: floor(3 × L / 4) bytes, zero where nothing
// was decoded. Decoding stops at the first character outside the alphabet ("=" included)
// or when the buffer is full; bits left over are dropped.
std::vector<unsigned char> DecodePagePayload(std::string_view text);

} // namespace iplug
