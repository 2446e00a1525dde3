/*
 * Detects AVX2 support once, and keeps an atomic choice of path that starts at the widest;
 * UseHalfBandPath changes the choice but can never raise it above what was detected.
 */
#include "platform/iplug/oversampler/half_band_path.h"

#include <algorithm>
#include <atomic>

namespace iplug
{
namespace
{
HalfBandPath DetectWidestHalfBandPath()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? HalfBandPath::kAvx2 : HalfBandPath::kSse2;
}

std::atomic<HalfBandPath>& ChosenPath()
{
  static std::atomic<HalfBandPath> chosen{WidestHalfBandPath()};
  return chosen;
}
} // namespace

HalfBandPath WidestHalfBandPath()
{
  static const HalfBandPath widest = DetectWidestHalfBandPath();
  return widest;
}

HalfBandPath ActiveHalfBandPath()
{
  return ChosenPath().load(std::memory_order_relaxed);
}

void UseHalfBandPath(HalfBandPath path)
{
  // kSse2 is 0 and kAvx2 is 1, so the smaller value is the narrower path.
  ChosenPath().store(std::min(path, WidestHalfBandPath()), std::memory_order_relaxed);
}

} // namespace iplug
