/*
 * Converts bytes to Base64 text with the standard alphabet and "=" padding, and back through a
 * compile-time table of each character's 6-bit value. Encoding maps whole 3-byte groups to four
 * characters and pads the rest; decoding shifts in six bits per character and writes a byte
 * whenever eight are ready.
 */
#include "platform/iplug/page_base64.h"

#include <array>
#include <cstdint>

namespace iplug
{
namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<uint8_t, 256> MakeSextetTable()
{
  std::array<uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (uint8_t value = 0; value < 64; ++value)
    table[static_cast<unsigned char>(kAlphabet[value])] = value;
  return table;
}

constexpr std::array<uint8_t, 256> kSextetOf = MakeSextetTable();

} // namespace

size_t Base64BufferSize(size_t dataSize)
{
  // Four characters for each started group of three, plus one for the terminating zero: 4 bytes
  // give 4 × 2 + 1 = 9.
  return 4 * ((dataSize + 2) / 3) + 1;
}

std::string EncodeBase64(const void* data, size_t size)
{
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string text;
  text.reserve(Base64BufferSize(size));
  size_t i = 0;
  for (; i + 3 <= size; i += 3)
  {
    const unsigned group = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  const size_t rest = size - i;
  if (rest > 0)
  {
    // One rest byte gives two characters and "=="; two rest bytes give three characters and "=".
    const unsigned group = (unsigned{bytes[i]} << 16) | (rest == 2 ? unsigned{bytes[i + 1]} << 8 : 0u);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

size_t DecodeBase64Into(std::string_view text, unsigned char* out, size_t capacity)
{
  size_t written = 0;
  unsigned accumulator = 0;
  int bits = 0;
  for (size_t i = 0; i < text.size() && written < capacity; ++i)
  {
    const uint8_t sextet = kSextetOf[static_cast<unsigned char>(text[i])];
    if (sextet == kNotInAlphabet)
      break;
    // Only the bits still to be moved out are kept.
    accumulator = ((accumulator << 6) | sextet) & 0xFFFF;
    bits += 6;
    if (bits >= 8)
    {
      bits -= 8;
      out[written++] = static_cast<unsigned char>((accumulator >> bits) & 0xFF);
    }
  }
  return written;
}

std::vector<unsigned char> DecodePagePayload(std::string_view text)
{
  // Eight characters make a 6-byte buffer; if they end in "==", bits reach 8 three times and 12
  // twice, so five bytes are written and the sixth stays zero.
  std::vector<unsigned char> bytes(3 * text.size() / 4, 0);
  DecodeBase64Into(text, bytes.data(), bytes.size());
  return bytes;
}

} // namespace iplug
