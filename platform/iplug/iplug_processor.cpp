/*
 * Passes audio straight through, on as many channels as are connected on both sides.
 */
#include "platform/iplug/iplug_processor.h"

#include <algorithm>

namespace iplug
{

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // Example: 2 connected inputs and 1 connected output copy only channel 0.
  const int channels = std::min(CountConnectedChannels(ERoute::kInput), CountConnectedChannels(ERoute::kOutput));
  for (int c = 0; c < channels; ++c)
  {
    // In-place buffers need no copy, and a negative frame count copies nothing.
    if (outputs[c] != inputs[c])
      std::copy(inputs[c], inputs[c] + std::max(nFrames, 0), outputs[c]);
  }
}

int IPlugProcessor::CountConnectedChannels(ERoute direction) const
{
  return direction == ERoute::kInput ? mConnectedInputs : mConnectedOutputs;
}

void IPlugProcessor::SetConnectedChannels(ERoute direction, int count)
{
  (direction == ERoute::kInput ? mConnectedInputs : mConnectedOutputs) = count;
}

} // namespace iplug
