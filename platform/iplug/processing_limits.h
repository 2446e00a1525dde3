#pragma once

namespace iplug
{

// What the audio path serves; format wrappers refuse a host set-up beyond it.
// The largest block: at 16 times oversampling the buffers for it stay at some tens of
// megabytes, however large a block a host announces.
inline constexpr int kMaxBlockFrames = 1 << 16;
// Host rates: at least 1 Hz, as the rate-dependent choices assume, and at most twice the
// highest rate hosts offer, so that every rate times the largest oversampling ratio is
// still an exact integer rate.
inline constexpr double kMinSampleRate = 1.0;
inline constexpr double kMaxSampleRate = 1536000.0;

} // namespace iplug
