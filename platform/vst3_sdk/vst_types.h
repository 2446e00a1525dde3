#pragma once

#include <bit>

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg::Vst
{

using ParamID = uint32;
using ParamValue = double;  // normalized, 0..1
using Sample64 = double;
using SampleRate = double;

enum BusDirections : int32
{
  kInput = 0,
  kOutput,
};
using BusDirection = int32;

enum SymbolicSampleSizes : int32
{
  kSample32 = 0,
  kSample64,
};

// One bit per speaker.
using SpeakerArrangement = uint64;
namespace SpeakerArr
{
inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = SpeakerArrangement{1} << 19;
inline constexpr SpeakerArrangement kStereo = 0x3;  // left and right

constexpr int32 getChannelCount(SpeakerArrangement arrangement)
{
  return static_cast<int32>(std::popcount(arrangement));
}
} // namespace SpeakerArr

} // namespace Steinberg::Vst
