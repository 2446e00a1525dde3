#pragma once

#include <string>

namespace iplug
{

// Kinds of host the framework tells apart by name.
enum EHost
{
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostStudioOne = 5,
  kHostAbletonLive = 9,
  kHostBitwig = 10,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostWaveLabElements = 31,
  kHostWaveLab = 32,
};

// The first entry of the host table that the lower-cased name contains gives the kind;
// a name that contains none is kHostUnknown.
EHost HostKindFromName(const std::string& hostName);

} // namespace iplug
