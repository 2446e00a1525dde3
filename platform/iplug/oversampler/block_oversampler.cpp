#include "platform/iplug/oversampler/block_oversampler.h"

#include <cstddef>

namespace iplug
{
namespace
{
constexpr int kMaxFactorIndex = k16x;
} // namespace

BlockOversampler::BlockOversampler(OversamplingFactor factor, int nInChannels, int nOutChannels)
  : inputChannelCount(std::max(nInChannels, 1))
  , outputChannelCount(std::max(nOutChannels, 1))
  , factorIndex(std::clamp(static_cast<int>(factor), 0, kMaxFactorIndex))
  , ratio(1 << factorIndex)
  , upsamplers(static_cast<std::size_t>(inputChannelCount))
  , downsamplers(static_cast<std::size_t>(outputChannelCount))
  , oversampledInputs(static_cast<std::size_t>(inputChannelCount))
  , oversampledOutputs(static_cast<std::size_t>(outputChannelCount))
  , sliceInputs(static_cast<std::size_t>(inputChannelCount))
  , sliceOutputs(static_cast<std::size_t>(outputChannelCount))
{
  ResetOversampler(kFactorBlockSize);
}

void BlockOversampler::SetOversamplingFactor(int newFactorIndex)
{
  const int clamped = std::clamp(newFactorIndex, 0, kMaxFactorIndex);
  if (clamped == factorIndex)
    return;
  factorIndex = clamped;
  ratio = 1 << factorIndex;
  ResetOversampler(kFactorBlockSize);
}

void BlockOversampler::ResetOversampler(int blockSize)
{
  preparedBlockSize = std::max(blockSize, 1);
  // Sized for the largest ratio, so a later factor change needs no new memory.
  const std::size_t channelLength = static_cast<std::size_t>(preparedBlockSize) * kMaxRatio;
  const std::size_t scratchLength = channelLength / 2;
  const std::size_t needed =
      channelLength * static_cast<std::size_t>(inputChannelCount + outputChannelCount) + scratchLength;
  if (storage.size() < needed)
    storage.assign(needed, 0.0);
  else
    std::fill(storage.begin(), storage.end(), 0.0);

  double* next = storage.data();
  for (double*& buffer : oversampledInputs)
  {
    buffer = next;
    next += channelLength;
  }
  for (double*& buffer : oversampledOutputs)
  {
    buffer = next;
    next += channelLength;
  }
  upsamplingScratch = next;

  for (UpsamplingCascade& upsampler : upsamplers)
    upsampler.Reset(factorIndex);
  for (DownsamplingCascade& downsampler : downsamplers)
    downsampler.Reset(factorIndex);
  PointSlicesAt(0);
}

void BlockOversampler::UpsampleInputs(double** inputs, int firstFrame, int frameCount, int channelCount)
{
  for (int channel = 0; channel < channelCount; ++channel)
    upsamplers[static_cast<std::size_t>(channel)].Process(inputs[channel] + firstFrame, frameCount,
                                                           oversampledInputs[static_cast<std::size_t>(channel)],
                                                           upsamplingScratch);
}

void BlockOversampler::PointSlicesAt(int oversampledOffset)
{
  for (std::size_t channel = 0; channel < sliceInputs.size(); ++channel)
    sliceInputs[channel] = oversampledInputs[channel] + oversampledOffset;
  for (std::size_t channel = 0; channel < sliceOutputs.size(); ++channel)
    sliceOutputs[channel] = oversampledOutputs[channel] + oversampledOffset;
}

void BlockOversampler::DownsampleOutputs(double** outputs, int firstFrame, int frameCount, int channelCount)
{
  for (int channel = 0; channel < channelCount; ++channel)
    downsamplers[static_cast<std::size_t>(channel)].Process(oversampledOutputs[static_cast<std::size_t>(channel)],
                                                             frameCount, outputs[channel] + firstFrame);
}

} // namespace iplug
