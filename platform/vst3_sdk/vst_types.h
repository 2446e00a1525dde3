#pragma once

#include <bit>

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg::Vst
{

using TChar = char16;
using Steinberg::String128;
using ParamID = uint32;
using ParamValue = double;  // normalized, 0..1
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using CString = const char8*;

// Plug-ins use IDs up to kMaxParamId; the rest belong to hosts.
inline constexpr ParamID kMaxParamId = 0x7FFFFFFF;
inline constexpr ParamID kNoParamId = 0xFFFFFFFF;
inline constexpr UnitID kRootUnitId = 0;

enum MediaTypes : int32
{
  kAudio = 0,
  kEvent,
};

enum BusDirections : int32
{
  kInput = 0,
  kOutput,
};

enum BusTypes : int32
{
  kMain = 0,
  kAux,
};

enum IoModes : int32
{
  kSimple = 0,
  kAdvanced,
  kOfflineProcessing,
};

enum ProcessModes : int32
{
  kRealtime = 0,
  kPrefetch,
  kOffline,
};

enum SymbolicSampleSizes : int32
{
  kSample32 = 0,
  kSample64,
};

// Tail lengths a processor reports besides a number of samples.
inline constexpr uint32 kNoTail = 0;
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

// One bit per speaker; the channel count is the number of bits set.
using SpeakerArrangement = uint64;
using Speaker = uint64;
namespace SpeakerArr
{
inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = SpeakerArrangement{1} << 19;  // the centre speaker
inline constexpr SpeakerArrangement kStereo = 0x3;                        // left and right

constexpr int32 getChannelCount(SpeakerArrangement arrangement)
{
  return static_cast<int32>(std::popcount(arrangement));
}
} // namespace SpeakerArr

} // namespace Steinberg::Vst
