#pragma once

#include <string>
#include <vector>

namespace iplug
{

// One channel configuration: the channel count of each input bus and of each output bus.
struct IOConfig
{
  std::vector<int> inputBuses;
  std::vector<int> outputBuses;

  int InputChannelCount() const;
  int OutputChannelCount() const;
};

// The configurations of a channel-I/O text and the maxima over all of them.
struct ChannelConfigs
{
  std::vector<IOConfig> configs;
  int maxNInputs = 0;
  int maxNOutputs = 0;
  int maxNInputBuses = 0;
  int maxNOutputBuses = 0;
};

// "1-1 2-2": blank-separated entries of an input and an output side joined by a hyphen;
// each side a "."-separated list of bus channel counts, each non-zero count one bus. An
// entry that does not read so is left out. Any thread.
ChannelConfigs ParseChannelConfigs(const std::string& channelIoText);

} // namespace iplug
