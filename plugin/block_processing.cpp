#include <algorithm>
#include <cstdint>

#include "dsp/denormal_flush_scope.h"
#include "plugin/talvik_quorvel.h"

namespace
{

// x itself when finite, else 0. (x - x is 0 only for finite x.)
double FiniteOrSilence(double x)
{
  return x - x == 0.0 ? x : 0.0;
}

} // namespace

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

  if (oversamplingChanged.load() || GetBlockSize() != preparedBlockSize)
    ReconfigureProcessing();

  if (bypassed.load())
  {
    for (int c = 0; c < activeChannelCount; ++c)
      if (outputs[c] != inputs[c])
        std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
    return;
  }

  const DenormalFlushScope flushDenormals;
  // A host that overruns the prepared block size is served in pieces of it.
  const int pieceFrames = static_cast<int>(gainedInputs[0].size());
  if (pieceFrames <= 0)
    return;
  for (int start = 0; start < nFrames; start += pieceFrames)
  {
    double* pieceInputs[kMaxChannels] = {inputs[0] + start, activeChannelCount > 1 ? inputs[1] + start : nullptr};
    double* pieceOutputs[kMaxChannels] = {outputs[0] + start, activeChannelCount > 1 ? outputs[1] + start : nullptr};
    ProcessPiece(pieceInputs, pieceOutputs, std::min(pieceFrames, nFrames - start));
  }
}

void TalvikQuorvel::ProcessPiece(double** inputs, double** outputs, int nFrames)
{
  // The host's input buffers are only read: the gain goes into buffers of our own, which
  // also lets a host pass one buffer as a channel's input and output. A sample that is
  // not a number, or that the gain makes infinite, enters as silence.
  const double gain = inputGain.load();
  double* gained[kMaxChannels] = {gainedInputs[0].data(), gainedInputs[1].data()};
  for (int c = 0; c < activeChannelCount; ++c)
    for (int i = 0; i < nFrames; ++i)
      gained[c][i] = FiniteOrSilence(inputs[c][i] * gain);

  levelMeter.Process(gained, nFrames);

  oversampler.ProcessOversampledSliceRuns(
    gained, outputs, nFrames, activeChannelCount, activeChannelCount,
    [this](double** in, double** out, int n, int sliceFrames) { ProcessOversampledBlock(in, out, n, sliceFrames); });

  // What finite input drives past the largest double cannot stay in the filters: a
  // channel whose states are no longer finite starts again from silence, and the block's
  // non-finite samples leave as silence.
  const std::uint32_t oversamplerFaults = oversampler.ChannelsWithNonFiniteState();
  for (int c = 0; c < activeChannelCount; ++c)
  {
    CircuitChannel& circuit = circuitChannels[static_cast<size_t>(c)];
    if (!circuit.HasFiniteState() || (oversamplerFaults >> c & 1u) != 0)
    {
      circuit.ClearState();
      oversampler.ClearState(c);
    }
    for (int i = 0; i < nFrames; ++i)
      outputs[c][i] = FiniteOrSilence(outputs[c][i]);
  }
  // In mono the second channel's oversampler lanes follow the first.
  for (int c = activeChannelCount; c < kMaxChannels; ++c)
    if ((oversamplerFaults >> c & 1u) != 0)
      oversampler.ClearState(c);
  if (!levelMeter.HasFiniteState())
    levelMeter.Reset();
}

void TalvikQuorvel::ProcessOversampledBlock(double** inputs, double** outputs, int nFrames, int sliceFrames)
{
  const int channelCount = activeChannelCount;
  if (channelCount <= 0)
    return;
  // The pedal's first stage writes the dry part of the mix into the outputs as it reads
  // its inputs, so the inputs must never be the outputs: they are the gained copies or
  // the oversampler's own buffers.
  const DryWetMix mix{{outputs[0], channelCount > 1 ? outputs[1] : nullptr}, dryWet.load()};
  if (channelCount > 1)
    CircuitChannel::ProcessPair(circuitChannels[0], circuitChannels[1], inputs[0], inputs[1], nFrames, sliceFrames,
                                mix);
  else
    circuitChannels[0].Process(inputs[0], nFrames, mix);
}
