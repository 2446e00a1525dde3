/*
 * Delays two-channel frames by length frames, keeping the last length frames in a small array that
 * is read as a ring starting at position.
 */
#include "platform/iplug/oversampler/short_delay_line.h"

#include <algorithm>

namespace iplug
{

void ShortDelayLine::Reset(int newLength)
{
  // A length of 0 makes Process copy each block straight through.
  length = std::clamp(newLength, 0, kMaxLength);
  position = 0;
  stored.fill(StereoSample(0.0));
}

void ShortDelayLine::ClearLane(int lane)
{
  for (StereoSample& frame : stored)
    frame = WithLaneCleared(frame, lane);
}

StereoSample ShortDelayLine::FoldNonFiniteState(StereoSample marks) const
{
  for (const StereoSample& frame : stored)
    marks = FoldNonFinite(marks, frame);
  return marks;
}

void ShortDelayLine::Process(const StereoSample* frames, int count, const PlanarChannels& output)
{
  // A block at least as long as the delay flattens the ring. For example, with length 3 and count
  // 8, it outputs the three stored frames and then frames 0..4, stores frames 5..7, and resets
  // position to 0.
  if (count >= length)
  {
    // The stored frames, oldest first, then the block less its last `length` frames,
    // which are kept for the next call.
    for (int frame = 0; frame < length; ++frame)
    {
      const int index = position + frame;
      // position + frame stays below 2·length, so one subtraction wraps it.
      output.Store(frame, stored[static_cast<std::size_t>(index < length ? index : index - length)]);
    }
    int delayed = length;
    for (; delayed + 1 < count; delayed += 2)
      output.StorePair(delayed, frames[delayed - length], frames[delayed + 1 - length]);
    for (; delayed < count; ++delayed)
      output.Store(delayed, frames[delayed - length]);
    for (int frame = 0; frame < length; ++frame)
      stored[static_cast<std::size_t>(frame)] = frames[count - length + frame];
    position = 0;
    return;
  }
  // A shorter block swaps each frame through the ring in turn; for example, with length 4 and
  // count 2, it outputs the two oldest frames, replaces them, and moves position on by 2.
  int index = position;
  for (int frame = 0; frame < count; ++frame)
  {
    output.Store(frame, stored[static_cast<std::size_t>(index)]);
    stored[static_cast<std::size_t>(index)] = frames[frame];
    index = index + 1 == length ? 0 : index + 1;
  }
  position = index;
}

} // namespace iplug
