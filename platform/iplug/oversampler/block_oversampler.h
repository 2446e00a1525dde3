#pragma once

#include "platform/iplug/oversampler/downsampling_cascade.h"
#include "platform/iplug/oversampler/stereo_sample.h"
#include "platform/iplug/oversampler/upsampling_cascade.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace iplug
{

enum OversamplingFactor
{
  kNone = 0,
  k2x = 1,
  k4x = 2,
  k8x = 3,
  k16x = 4,
};

// Runs a block callback at 1, 2, 4, 8 or 16 times the host rate: the inputs are
// upsampled by cascaded 2x half-band stages, the callback runs once per
// block-length slice of the oversampled signal, and its output is filtered and
// decimated back. Above factor none the way up and down delays by
// kOversampledLatency host samples, is flat within 0.1 dB to 0.40 of the host rate
// and leaves images and aliases at least 100 dB down from 0.60 of the host rate.
// "Reconfiguring thread": the thread that reconfigures processing (the audio thread
// between blocks, or the host's set-up thread), never while a block is processed.
class BlockOversampler
{
public:
  // Host samples of delay at low frequencies for every factor above none.
  static constexpr int kOversampledLatency = 5;
  // The delay, in host samples, of a factor index.
  static constexpr int LatencyOfFactor(int factorIndex) { return factorIndex > kNone ? kOversampledLatency : 0; }
  static constexpr int kFactorBlockSize = 512;
  static constexpr int kMaxRatio = 16;

  // Reconfiguring thread; allocates. Prepares for kFactorBlockSize-frame blocks.
  explicit BlockOversampler(OversamplingFactor factor = kNone, int nInChannels = 2, int nOutChannels = 2);

  // Reconfiguring thread. Index 0 to 4 for none, 2x, 4x, 8x, 16x (clamped). A new index is stored
  // with its ratio and resets the buffers for kFactorBlockSize-frame blocks; the same
  // index does nothing.
  void SetOversamplingFactor(int factorIndex);

  // Reconfiguring thread. Sizes the buffers for blocks of up to blockSize host frames (at least 1)
  // at every factor and clears every up- and down-sampling stage; the buffers' contents
  // are left, since blocks write them before they read them. Memory is only allocated
  // when the size grows beyond what was allocated before; when that allocation throws,
  // nothing has changed.
  void ResetOversampler(int blockSize);

  // Audio thread: the channels whose up- or down-sampling stages hold a number that is
  // not finite (bit c for channel c), and bringing one channel's stages back to silence.
  std::uint32_t ChannelsWithNonFiniteState() const;
  void ClearState(int channel);

  // Any thread, while nothing reconfigures.
  int GetFactorIndex() const { return factorIndex; }
  int GetRatio() const { return ratio; }
  int GetPreparedBlockSize() const { return preparedBlockSize; }

  // Audio thread; allocates nothing. callback(double** in, double** out, int n).
  // Factor none: one call with the given buffers and nFrames. Otherwise nInChannels
  // inputs are upsampled, the callback runs ratio times on consecutive nFrames-sample
  // slices of the oversampled input and output, and nOutChannels oversampled outputs
  // are decimated into outputs. The arrays the callback gets always hold the channel
  // counts given at construction; channels past the given counts hold no defined signal.
  // Input and output buffers of a channel may be the same. nFrames <= 0 does nothing.
  // nFrames above the prepared block size is a caller's fault (asserted): it is
  // then processed in consecutive pieces of at most the prepared size.
  template <typename Callback>
  void ProcessOversampled(double** inputs, double** outputs, int nFrames, int nInChannels, int nOutChannels,
                          Callback&& callback)
  {
    ProcessInRuns(inputs, outputs, nFrames, nInChannels, nOutChannels, 1,
                  [&callback](double** in, double** out, int n, int) { callback(in, out, n); });
  }

  // Audio thread; allocates nothing. As ProcessOversampled, but consecutive slices reach
  // the callback together, callback(double** in, double** out, int n, int sliceFrames):
  // as many whole slices as fit kFactorBlockSize frames (at least one), so that small
  // host blocks do not pay a callback per slice. n is a whole number of sliceFrames;
  // factor none gives one call with sliceFrames = n = nFrames.
  template <typename Callback>
  void ProcessOversampledSliceRuns(double** inputs, double** outputs, int nFrames, int nInChannels,
                                   int nOutChannels, Callback&& callback)
  {
    const int pieceFrames = std::clamp(nFrames, 1, std::max(preparedBlockSize, 1));
    ProcessInRuns(inputs, outputs, nFrames, nInChannels, nOutChannels, std::max(kFactorBlockSize / pieceFrames, 1),
                  callback);
  }

private:
  template <typename Callback>
  void ProcessInRuns(double** inputs, double** outputs, int nFrames, int nInChannels, int nOutChannels,
                     int slicesPerRun, Callback&& callback)
  {
    if (nFrames <= 0)
      return;
    if (ratio == 1)
    {
      callback(inputs, outputs, nFrames, nFrames);
      return;
    }
    assert(nFrames <= preparedBlockSize && "blocks must fit the size given to ResetOversampler");
    assert(nInChannels <= inputChannelCount && nOutChannels <= outputChannelCount);
    const int upsampledCount = std::clamp(nInChannels, 0, inputChannelCount);
    const int downsampledCount = std::clamp(nOutChannels, 0, outputChannelCount);
    for (int done = 0; done < nFrames; done += preparedBlockSize)
    {
      const int pieceFrames = std::min(nFrames - done, preparedBlockSize);
      UpsampleInputs(inputs, done, pieceFrames, upsampledCount);
      // The slices lie one after another in the oversampled buffers.
      for (int slice = 0; slice < ratio; slice += slicesPerRun)
      {
        PointSlicesAt(slice * pieceFrames);
        callback(sliceInputs.data(), sliceOutputs.data(), std::min(slicesPerRun, ratio - slice) * pieceFrames,
                 pieceFrames);
      }
      DownsampleOutputs(outputs, done, pieceFrames, downsampledCount);
    }
  }

  void UpsampleInputs(double** inputs, int firstFrame, int frameCount, int channelCount);
  void PointSlicesAt(int oversampledOffset);
  void DownsampleOutputs(double** outputs, int firstFrame, int frameCount, int channelCount);

  int inputChannelCount;
  int outputChannelCount;
  int factorIndex;
  int ratio;
  int preparedBlockSize = 0;
  // Channels 2k and 2k + 1 share element k, one in each lane.
  std::vector<UpsamplingCascade> upsamplers;
  std::vector<DownsamplingCascade> downsamplers;
  std::vector<double> storage;
  std::vector<double*> oversampledInputs;
  std::vector<double*> oversampledOutputs;
  // Two areas of interleaved frames at the top rate, for the stages in between.
  std::vector<StereoSample> scratch;
  std::vector<double*> sliceInputs;
  std::vector<double*> sliceOutputs;
};

} // namespace iplug
