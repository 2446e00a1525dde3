#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Peak and RMS of every sample given, gathered block by block.
class SignalLevels
{
public:
  // Non-finite samples are counted apart and left out of the levels.
  void Add(const double* samples, size_t count);

  int64_t SampleCount() const { return mCount; }
  int64_t NonFiniteCount() const { return mNonFinite; }
  double Peak() const { return mPeak; }

  // "peak  -6.02 dBFS, RMS  -9.03 dBFS"; "silence" when every sample is zero and "no
  // audio" when there were none, where decibels would say minus infinity.
  std::string Describe() const;

private:
  int64_t mCount = 0;
  int64_t mNonFinite = 0;
  double mPeak = 0.0;
  double mSumOfSquares = 0.0;
};
