/*
 * Maps a host's reported name to a kind by a case-insensitive substring search over a fixed,
 * ordered table.
 */
#include "platform/iplug/host_kind.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace iplug
{
namespace
{

struct HostEntry
{
  std::string_view nameFragment;
  EHost kind;
};

// Longer names come before the names they contain.
constexpr HostEntry kHostTable[] = {
  {"reaper", kHostReaper},
  {"protools", kHostProTools},
  {"pro tools", kHostProTools},
  {"cubase", kHostCubase},
  {"nuendo", kHostNuendo},
  {"studio one", kHostStudioOne},
  {"ableton", kHostAbletonLive},
  {"bitwig", kHostBitwig},
  {"logic", kHostLogic},
  {"garageband", kHostGarageBand},
  {"wavelab elements", kHostWaveLabElements},
  {"wavelab", kHostWaveLab},
};

} // namespace

EHost HostKindFromName(const std::string& hostName)
{
  std::string lowered = hostName;
  // Each byte goes through unsigned char, so std::tolower never sees a negative value.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The first match wins: "WaveLab Elements 11" lowers to "wavelab elements 11", which meets
  // "wavelab elements" before "wavelab". An empty name matches nothing and gives kHostUnknown.
  for (const auto& entry : kHostTable)
  {
    if (lowered.find(entry.nameFragment) != std::string::npos)
      return entry.kind;
  }
  return kHostUnknown;
}

} // namespace iplug
