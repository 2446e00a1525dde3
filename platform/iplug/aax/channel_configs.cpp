/*
 * Turns a channel-I/O text into configurations. Each blank-separated entry is split at its first
 * hyphen, and ParseSide turns each side into bus counts. Entries whose sides both parse are kept,
 * together with running maxima of channel and bus counts.
 */
#include "platform/iplug/aax/channel_configs.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <sstream>

namespace iplug
{
namespace
{

// The buses of one side, or nothing when a count is not a plain decimal number.
std::optional<std::vector<int>> ParseSide(const std::string& side)
{
  std::vector<int> buses;
  size_t start = 0;
  while (true)
  {
    // A piece with no further '.' ends at the side's end. from_chars must consume the whole piece,
    // so "2..1", "2." and "" all fail. Example: "2.0.1" gives buses {2, 1}, as the zero adds no
    // bus.
    const size_t end = std::min(side.find('.', start), side.size());
    int count = 0;
    const char* first = side.data() + start;
    const char* last = side.data() + end;
    const auto [stop, error] = std::from_chars(first, last, count);
    if (first == last || error != std::errc{} || stop != last || count < 0)
      return std::nullopt;
    if (count > 0)
      buses.push_back(count);
    if (end == side.size())
      return buses;
    start = end + 1;
  }
}

} // namespace

int IOConfig::InputChannelCount() const
{
  return std::accumulate(inputBuses.begin(), inputBuses.end(), 0);
}

int IOConfig::OutputChannelCount() const
{
  return std::accumulate(outputBuses.begin(), outputBuses.end(), 0);
}

ChannelConfigs ParseChannelConfigs(const std::string& channelIoText)
{
  ChannelConfigs result;
  std::istringstream entries(channelIoText);
  std::string entry;
  while (entries >> entry)
  {
    // Only the first hyphen splits; in "1--1" the output side is "-1", which ParseSide refuses as
    // negative.
    const size_t hyphen = entry.find('-');
    if (hyphen == std::string::npos)
      continue;
    const auto inputs = ParseSide(entry.substr(0, hyphen));
    const auto outputs = ParseSide(entry.substr(hyphen + 1));
    if (!inputs || !outputs)
      continue;
    IOConfig config{*inputs, *outputs};
    result.maxNInputs = std::max(result.maxNInputs, config.InputChannelCount());
    result.maxNOutputs = std::max(result.maxNOutputs, config.OutputChannelCount());
    result.maxNInputBuses = std::max(result.maxNInputBuses, static_cast<int>(config.inputBuses.size()));
    result.maxNOutputBuses = std::max(result.maxNOutputBuses, static_cast<int>(config.outputBuses.size()));
    result.configs.push_back(std::move(config));
  }
  return result;
}

} // namespace iplug
