#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace iplug
{

// Delays audio that bypasses the plug-in by the latency the host compensates, so that
// switching between bypassed and processed audio keeps its timing. It remembers the
// most recent input of every block, bypassed or not, so a delayed pass starts from the
// audio that came before it.
class LatencyDelayLine
{
public:
  // The longest delay served; a longer latency is delayed by this much.
  static constexpr int kMaxDelayFrames = 4095;

  // Silent history for the channels. Allocates: not on the audio thread.
  explicit LatencyDelayLine(int channels = 0)
    : mChannels(std::max(channels, 0)), mHistory(static_cast<size_t>(mChannels) * kCapacity, 0.0)
  {
  }

  // Forgets the history. Not while a block runs.
  void Clear()
  {
    std::fill(mHistory.begin(), mHistory.end(), 0.0);
    mWritePosition = 0;
  }

  // Audio thread: takes a block of the channels into the history.
  void Remember(const double* const* inputs, int channels, int nFrames)
  {
    const int kept = std::min(nFrames, kCapacity);
    for (int c = 0; c < std::min(channels, mChannels); ++c)
    {
      double* history = History(c);
      for (int i = nFrames - kept; i < nFrames; ++i)
        history[(mWritePosition + i) & kMask] = inputs[c][i];
    }
    mWritePosition = (mWritePosition + nFrames) & kMask;
  }

  // Audio thread: the outputs are the inputs delayed by `delay` frames, continuing the
  // history, which takes the inputs. A channel's input and output may be one buffer.
  void Delay(const double* const* inputs, double* const* outputs, int channels, int nFrames, int delay)
  {
    const int frames = std::clamp(delay, 0, kMaxDelayFrames);
    for (int c = 0; c < std::min(channels, mChannels); ++c)
    {
      double* history = History(c);
      for (int i = 0; i < nFrames; ++i)
      {
        const int position = mWritePosition + i;
        history[position & kMask] = inputs[c][i];
        outputs[c][i] = history[(position - frames) & kMask];
      }
    }
    mWritePosition = (mWritePosition + nFrames) & kMask;
  }

private:
  static constexpr int kCapacity = kMaxDelayFrames + 1;
  static constexpr int kMask = kCapacity - 1;
  static_assert((kCapacity & kMask) == 0, "the history wraps by masking");

  double* History(int channel) { return mHistory.data() + static_cast<size_t>(channel) * kCapacity; }

  int mChannels;
  std::vector<double> mHistory;
  int mWritePosition = 0;
};

} // namespace iplug
