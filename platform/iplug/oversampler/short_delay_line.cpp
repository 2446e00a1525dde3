#include "platform/iplug/oversampler/short_delay_line.h"

#include <algorithm>

namespace iplug
{

void ShortDelayLine::Reset(int newLength)
{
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

void ShortDelayLine::Process(StereoSample* frames, int count)
{
  if (length == 0)
    return;
  int index = position;
  for (int frame = 0; frame < count; ++frame)
  {
    const StereoSample incoming = frames[frame];
    frames[frame] = stored[static_cast<std::size_t>(index)];
    stored[static_cast<std::size_t>(index)] = incoming;
    index = index + 1 == length ? 0 : index + 1;
  }
  position = index;
}

} // namespace iplug
