#include <algorithm>

#include "plugin/talvik_quorvel.h"

void TalvikQuorvel::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const int channelCount = std::min(CountConnectedChannels(ERoute::kInput), kMaxChannels);
  if (nFrames <= 0 || channelCount <= 0)
    return;

  if (channelCount != activeChannelCount)
  {
    activeChannelCount = channelCount;
    levelMeter.SetChannelCount(channelCount);
  }

  // Taking the flag before the full run keeps a change that arrives during it for the
  // next block.
  if (oversamplingChanged.exchange(false))
    PrepareProcessing();
  if (GetBlockSize() != preparedBlockSize)
    ReconfigureProcessing();

  if (bypassed.load())
  {
    for (int c = 0; c < activeChannelCount; ++c)
      std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
    return;
  }

  const double gain = inputGain.load();
  for (int c = 0; c < activeChannelCount; ++c)
    for (int i = 0; i < nFrames; ++i)
      inputs[c][i] *= gain;

  levelMeter.Process(inputs, nFrames);

  oversampler.ProcessOversampled(inputs, outputs, nFrames, activeChannelCount, activeChannelCount,
                                 [this](double** in, double** out, int n) { ProcessOversampledBlock(in, out, n); });
}

void TalvikQuorvel::ProcessOversampledBlock(double** inputs, double** outputs, int nFrames)
{
  const int channelCount = activeChannelCount;
  if (channelCount <= 0)
    return;
  const double wet = dryWet.load();

  for (int c = 0; c < channelCount; ++c)
  {
    // A host working in place gives one buffer for both: the dry signal waits aside, in
    // pieces of the prepared size should a host ever overrun it.
    const bool inPlace = inputs[c] == outputs[c];
    auto& aside = inPlaceDry[static_cast<size_t>(c)];
    const int pieceFrames = inPlace ? static_cast<int>(aside.size()) : nFrames;
    for (int start = 0; start < nFrames; start += pieceFrames)
    {
      const int count = std::min(pieceFrames, nFrames - start);
      MixWithCircuit(c, inputs[c] + start, outputs[c] + start, inPlace ? aside.data() : outputs[c] + start,
                     count, wet);
    }
  }
}

void TalvikQuorvel::MixWithCircuit(int channel, double* input, double* output, double* drySignal, int count,
                                   double wet)
{
  std::copy(input, input + count, drySignal);
  for (int i = 0; i < count; ++i)
    drySignal[i] *= 1.0 - wet;

  circuitChannels[static_cast<size_t>(channel)].Process(input, count);

  for (int i = 0; i < count; ++i)
    input[i] *= wet;
  for (int i = 0; i < count; ++i)
    output[i] = drySignal[i] + input[i];
}
