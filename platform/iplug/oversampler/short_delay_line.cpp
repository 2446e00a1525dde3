#include "platform/iplug/oversampler/short_delay_line.h"

#include <algorithm>

namespace iplug
{

void ShortDelayLine::Reset(int newLength)
{
  length = std::clamp(newLength, 0, kMaxLength);
  position = 0;
  stored.fill(0.0);
}

void ShortDelayLine::Process(double* samples, int count)
{
  if (length == 0)
    return;
  int index = position;
  for (int sample = 0; sample < count; ++sample)
  {
    const double incoming = samples[sample];
    samples[sample] = stored[index];
    stored[index] = incoming;
    index = index + 1 == length ? 0 : index + 1;
  }
  position = index;
}

} // namespace iplug
