/*
 * Carries a block's channels up to the oversampled rate and back, sharing one storage vector
 * between every channel's oversampled input and output buffer. Channels go in pairs, one in each
 * lane of an upsampling and a downsampling cascade. ResetOversampler runs from the constructor and
 * from each factor change, and sizes the buffers before any block. For each piece of a block,
 * ProcessInRuns calls UpsampleInputs, then PointSlicesAt before each callback, then
 * DownsampleOutputs.
 */
#include "platform/iplug/oversampler/block_oversampler.h"

#include <cstddef>

namespace iplug
{
namespace
{
constexpr int kMaxFactorIndex = k16x;

int PairsOf(int channelCount)
{
  // Rounds up so that an odd last channel still gets a cascade: 3 channels give 2 pairs.
  return (channelCount + 1) / 2;
}

// The channels 2 * pair and 2 * pair + 1 of buffers, each from offset on, as far as
// there are channelCount of them.
PlanarChannels PairOf(double* const* buffers, int pair, int channelCount, int offset)
{
  // With 3 channels, pair 1 gives first = 2 and stereo false, so channel 2's buffer fills both
  // lanes.
  const int first = 2 * pair;
  const bool stereo = first + 1 < channelCount;
  return {buffers[first] + offset, buffers[stereo ? first + 1 : first] + offset, stereo};
}
} // namespace

// Counts below 1 become 1, so every vector has an element; ratio is 2 to the clamped index, e.g.
// k8x (3) gives 8.
BlockOversampler::BlockOversampler(OversamplingFactor factor, int nInChannels, int nOutChannels)
  : inputChannelCount(std::max(nInChannels, 1))
  , outputChannelCount(std::max(nOutChannels, 1))
  , factorIndex(std::clamp(static_cast<int>(factor), 0, kMaxFactorIndex))
  , ratio(1 << factorIndex)
  , upsamplers(static_cast<std::size_t>(PairsOf(inputChannelCount)))
  , downsamplers(static_cast<std::size_t>(PairsOf(outputChannelCount)))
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
  // Worked size: blockSize 512 with 2 inputs and 2 outputs gives channelLength 512 * 16 = 8192 and
  // needed 8192 * 4 = 32768 doubles.
  const int blockFrames = std::max(blockSize, 1);
  // Sized for the largest ratio, so a later factor change needs no new memory.
  const std::size_t channelLength = static_cast<std::size_t>(blockFrames) * kMaxRatio;
  const std::size_t needed = channelLength * static_cast<std::size_t>(inputChannelCount + outputChannelCount);
  // Allocated before anything changes: when memory runs out the oversampler keeps its
  // buffers and the block size they were made for.
  std::vector<double> grownStorage;
  std::vector<StereoSample> grownScratch;
  if (storage.size() < needed)
    grownStorage.assign(needed, 0.0);
  // Scratch is two areas of channelLength frames: the upsamplers take both, the downsamplers only
  // the first.
  if (scratch.size() < 2 * channelLength)
    grownScratch.assign(2 * channelLength, StereoSample(0.0));
  // Only the stages keep anything from one block to the next: every block writes the
  // buffers before it reads them, so they are not cleared, which for large blocks would
  // cost more than a block.
  if (!grownStorage.empty())
    storage.swap(grownStorage);
  if (!grownScratch.empty())
    scratch.swap(grownScratch);
  // Storage never shrinks, so a smaller block size keeps the larger buffers and only records the
  // new size.
  preparedBlockSize = blockFrames;

  // Re-carved on every reset because a swap moves the data: inputs first, then outputs, each
  // channelLength doubles apart.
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

  // The factor index is each cascade's stage count: index 3 runs three 2x stages.
  for (UpsamplingCascade& upsampler : upsamplers)
    upsampler.Reset(factorIndex);
  for (DownsamplingCascade& downsampler : downsamplers)
    downsampler.Reset(factorIndex);
  PointSlicesAt(0);
}

std::uint32_t BlockOversampler::ChannelsWithNonFiniteState() const
{
  std::uint32_t channels = 0;
  // A pair may have only one direction's cascade, e.g. 2 inputs and 3 outputs leave pair 1 with
  // just a downsampler.
  const int pairCount = PairsOf(std::max(inputChannelCount, outputChannelCount));
  for (int pair = 0; pair < pairCount; ++pair)
  {
    StereoSample marks(0.0);
    if (pair < PairsOf(inputChannelCount))
      marks = FoldNonFinite(marks, upsamplers[static_cast<std::size_t>(pair)].NonFiniteMarks());
    if (pair < PairsOf(outputChannelCount))
      marks = FoldNonFinite(marks, downsamplers[static_cast<std::size_t>(pair)].NonFiniteMarks());
    for (int lane = 0; lane < 2; ++lane)
      if (!LaneIsClear(marks, lane))
        channels |= std::uint32_t{1} << (2 * pair + lane);
  }
  return channels;
}

void BlockOversampler::ClearState(int channel)
{
  // Channel 3 is lane 1 of pair 1; each direction's cascade is cleared only when that direction
  // has the channel.
  const std::size_t pair = static_cast<std::size_t>(channel / 2);
  const int lane = channel % 2;
  if (channel < inputChannelCount)
    upsamplers[pair].ClearLane(lane);
  if (channel < outputChannelCount)
    downsamplers[pair].ClearLane(lane);
}

void BlockOversampler::UpsampleInputs(double** inputs, int firstFrame, int frameCount, int channelCount)
{
  // Derived from preparedBlockSize so that the second scratch area starts where ResetOversampler
  // sized the first to end.
  const std::size_t channelLength = static_cast<std::size_t>(preparedBlockSize) * kMaxRatio;
  for (int pair = 0; pair < PairsOf(channelCount); ++pair)
    upsamplers[static_cast<std::size_t>(pair)].Process(PairOf(inputs, pair, channelCount, firstFrame), frameCount,
                                                        PairOf(oversampledInputs.data(), pair, channelCount, 0),
                                                        scratch.data(), scratch.data() + channelLength);
}

// Offsets count oversampled samples: slice k of an n-frame piece starts at k * n.
void BlockOversampler::PointSlicesAt(int oversampledOffset)
{
  for (std::size_t channel = 0; channel < sliceInputs.size(); ++channel)
    sliceInputs[channel] = oversampledInputs[channel] + oversampledOffset;
  for (std::size_t channel = 0; channel < sliceOutputs.size(); ++channel)
    sliceOutputs[channel] = oversampledOutputs[channel] + oversampledOffset;
}

void BlockOversampler::DownsampleOutputs(double** outputs, int firstFrame, int frameCount, int channelCount)
{
  // The oversampled outputs are read from their start; host frames are written from firstFrame on.
  for (int pair = 0; pair < PairsOf(channelCount); ++pair)
    downsamplers[static_cast<std::size_t>(pair)].Process(PairOf(oversampledOutputs.data(), pair, channelCount, 0),
                                                          frameCount, PairOf(outputs, pair, channelCount, firstFrame),
                                                          scratch.data());
}

} // namespace iplug
