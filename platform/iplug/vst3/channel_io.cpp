/*
 * Splits a configuration text at blanks and keeps each part that is two whole non-negative decimal
 * counts around its first "-": "1-1 x 2-2 3-" gives 1-1 and 2-2.
 */
#include "platform/iplug/vst3/channel_io.h"

#include <algorithm>
#include <charconv>

namespace iplug
{
namespace
{

bool ParseCount(std::string_view text, int& count)
{
  if (text.empty())
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // The whole text must be the number, so "2a" fails, and so does "1-2-3", whose right side is
  // "2-3".
  return error == std::errc{} && end == text.data() + text.size() && count >= 0;
}

} // namespace

std::vector<ChannelIoPair> ParseChannelIo(std::string_view text)
{
  std::vector<ChannelIoPair> pairs;
  size_t position = 0;
  while (position < text.size())
  {
    const size_t start = text.find_first_not_of(" \t", position);
    if (start == std::string_view::npos)
      break;
    const size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string_view part = text.substr(start, end - start);
    position = end;

    const size_t dash = part.find('-');
    ChannelIoPair pair;
    if (dash != std::string_view::npos && ParseCount(part.substr(0, dash), pair.inputs) &&
        ParseCount(part.substr(dash + 1), pair.outputs))
      pairs.push_back(pair);
  }
  return pairs;
}

} // namespace iplug
