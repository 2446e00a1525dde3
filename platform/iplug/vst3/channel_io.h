#pragma once

#include <string_view>
#include <vector>

namespace iplug
{

// One channel configuration a plug-in accepts: inputs and outputs of its one bus each.
struct ChannelIoPair
{
  int inputs = 0;
  int outputs = 0;
  bool operator==(const ChannelIoPair&) const = default;
};

// The pairs of a configuration text such as "1-1 2-2": "inputs-outputs" separated by
// blanks. A part that is not two decimal counts joined by "-" is skipped. Any thread.
std::vector<ChannelIoPair> ParseChannelIo(std::string_view text);

} // namespace iplug
