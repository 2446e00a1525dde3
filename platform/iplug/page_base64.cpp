#include "platform/iplug/page_base64.h"

namespace iplug
{
namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

} // namespace

size_t Base64BufferSize(size_t dataSize)
{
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
    const unsigned group = (unsigned{bytes[i]} << 16) | (rest == 2 ? unsigned{bytes[i + 1]} << 8 : 0u);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::vector<unsigned char> DecodePagePayload(std::string_view text)
{
  std::vector<unsigned char> bytes(3 * text.size() / 4, 0);
  size_t written = 0;
  unsigned accumulator = 0;
  int bits = 0;
  for (const char c : text)
  {
    const int sextet = SextetOf(c);
    if (sextet < 0 || written == bytes.size())
      break;
    accumulator = ((accumulator << 6) | static_cast<unsigned>(sextet)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8)
    {
      bits -= 8;
      bytes[written++] = static_cast<unsigned char>((accumulator >> bits) & 0xFF);
    }
  }
  return bytes;
}

} // namespace iplug
