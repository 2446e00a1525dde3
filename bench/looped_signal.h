#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// A stretch of signal per channel handed out block after block, started again when the
// next block would run past its end, so a benchmark sees a steady signal however long
// it runs.
class LoopedSignal
{
public:
  explicit LoopedSignal(std::vector<std::vector<double>> channels) : mChannels(std::move(channels)) {}

  int Length() const { return mChannels.empty() ? 0 : static_cast<int>(mChannels[0].size()); }

  // Copies the next `frames` frames of every channel into `into`, one buffer a channel.
  void CopyNextBlock(double* const* into, int frames)
  {
    if (mPosition + frames > Length())
      mPosition = 0;
    for (std::size_t c = 0; c < mChannels.size(); ++c)
      std::copy_n(mChannels[c].begin() + mPosition, frames, into[c]);
    mPosition += frames;
  }

private:
  std::vector<std::vector<double>> mChannels;
  int mPosition = 0;
};

// Reports the time of one iteration per sample it processes, summed over the channels.
inline benchmark::Counter PerSampleCounter(double samplesPerIteration)
{
  return benchmark::Counter(samplesPerIteration,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
