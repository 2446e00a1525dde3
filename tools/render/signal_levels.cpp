/*
 * Accumulates a sample count, peak and sum of squares over every sample added, and turns them into
 * decibel levels; non-finite samples are counted but kept out of both levels.
 */
#include "tools/render/signal_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void SignalLevels::Add(const double* samples, size_t count)
{
  for (size_t i = 0; i < count; ++i)
  {
    const double sample = samples[i];
    ++mCount;
    if (!std::isfinite(sample))
    {
      ++mNonFinite;
      continue;
    }
    mPeak = std::max(mPeak, std::fabs(sample));
    mSumOfSquares += sample * sample;
  }
}

std::string SignalLevels::Describe() const
{
  // Also true when nothing was added, since both counts are zero.
  if (mCount == mNonFinite)
    return "no audio";
  if (mPeak == 0.0)
    return "silence";
  // RMS averages over finite samples only.
  const double finiteCount = static_cast<double>(mCount - mNonFinite);
  char text[64];
  std::snprintf(text, sizeof text, "peak %7.2f dBFS, RMS %7.2f dBFS", 20.0 * std::log10(mPeak),
                10.0 * std::log10(mSumOfSquares / finiteCount));
  return text;
}
