#pragma once

#include "plugin/talvik_quorvel.h"

namespace talvik::testing
{

// The plug-in with the host facts a format wrapper would set within reach.
class HostedPlugin : public TalvikQuorvel
{
public:
  HostedPlugin() : TalvikQuorvel(iplug::InstanceInfo{}) {}

  using iplug::IPlugProcessor::SetBlockSize;
  using iplug::IPlugProcessor::SetConnectedChannels;
  using iplug::IPlugProcessor::SetHost;
  using iplug::IPlugProcessor::SetSampleRate;
};

} // namespace talvik::testing
