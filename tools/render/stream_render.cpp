/*
 * Streams audio from an AudioSource through the plug-in into an AudioSink block by block,
 * converting between interleaved frames and per-channel buffers. Latency and tail are read once,
 * after the first processed block. Once the input ends, the render runs on with zero input until
 * input frames plus latency plus tail have been processed. With compensation, the first latency
 * frames of output are dropped so the output lines up with the input. Every kept sample must be
 * finite.
 */
#include "tools/render/stream_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/render_failure.h"

namespace
{

[[noreturn]] void RefuseNonFinite(double sample, int64_t frame, int channel)
{
  char text[160];
  // The channel is reported one-based, and the frame counts written output after any skipped
  // latency.
  std::snprintf(text, sizeof text, "the plug-in gave a non-finite sample (%g) at output frame %lld, channel %d",
                sample, static_cast<long long>(frame), channel + 1);
  throw RenderFailure(text);
}

} // namespace

StreamReport RenderStream(AudioSource& source, RenderPlugin& plugin, AudioSink& sink, const StreamSettings& settings,
                          const std::function<void(int64_t renderedFrames)>& progress)
{
  const int channels = settings.channelCount;
  const int blockSize = settings.blockSize;
  const size_t blockSamples = static_cast<size_t>(blockSize) * static_cast<size_t>(channels);
  std::vector<double> interleavedIn(blockSamples);
  std::vector<double> interleavedOut(blockSamples);
  std::vector<std::vector<double>> blockIn(static_cast<size_t>(channels), std::vector<double>(blockSize));
  std::vector<std::vector<double>> blockOut = blockIn;
  std::vector<double*> inPointers;
  std::vector<double*> outPointers;
  for (int c = 0; c < channels; ++c)
  {
    inPointers.push_back(blockIn[static_cast<size_t>(c)].data());
    outPointers.push_back(blockOut[static_cast<size_t>(c)].data());
  }

  StreamReport report;
  bool inputEnded = false;
  bool latencyKnown = false;
  int64_t rendered = 0;
  int64_t wanted = 0;  // known once the input has ended and the latency is known
  int64_t latencyToSkip = 0;
  int64_t tail = 0;
  for (;;)
  {
    int inputFrames = 0;
    if (!inputEnded)
    {
      inputFrames = source.ReadFrames(interleavedIn.data(), blockSize);
      report.inputFrames += inputFrames;
      report.input.Add(interleavedIn.data(), static_cast<size_t>(inputFrames) * static_cast<size_t>(channels));
      // A short read is taken as the end. An input that fills whole blocks exactly ends with one
      // more read of zero frames.
      inputEnded = inputFrames < blockSize;
    }
    if (inputEnded && latencyKnown)
      wanted = report.inputFrames + report.latency + tail;
    // An empty input renders nothing.
    if (inputEnded && !latencyKnown && report.inputFrames == 0)
      break;
    // Example with a 512-frame block, 700 input frames, latency 64 and no tail: the first block is
    // 512 full frames. The second read gives 188, so wanted is 764 and frames is 252, with 64
    // zero-padded. Output is 448 plus 252, which is 700. Input shorter than one block is processed
    // as is, with latency still unknown.
    const int frames = inputEnded && latencyKnown ? static_cast<int>(std::min<int64_t>(blockSize, wanted - rendered))
                       : inputEnded               ? inputFrames
                                                  : blockSize;
    // Zero means wanted has been reached.
    if (frames <= 0)
      break;

    // Frames past the input are filled with zeros; these feed the plug-in's latency and tail.
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < frames; ++i)
        blockIn[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          i < inputFrames ? interleavedIn[static_cast<size_t>(i * channels + c)] : 0.0;
    if (!plugin.Process(inPointers.data(), outPointers.data(), frames))
      throw RenderFailure("the plug-in refused the block of " + std::to_string(frames) + " frames at frame " +
                          std::to_string(rendered));
    if (!latencyKnown)
    {
      latencyKnown = true;
      report.latency = plugin.Latency();
      latencyToSkip = settings.compensateLatency ? report.latency : 0;
      // A negative tail counts as none, and a long one is capped at maxTailFrames.
      tail = std::clamp<int64_t>(plugin.TailSamples(), 0, settings.maxTailFrames);
      if (inputEnded)
        wanted = report.inputFrames + report.latency + tail;
    }

    // Latency longer than a block is skipped across several blocks.
    const int skipped = static_cast<int>(std::min<int64_t>(latencyToSkip, frames));
    latencyToSkip -= skipped;
    const int kept = frames - skipped;
    for (int i = 0; i < kept; ++i)
      for (int c = 0; c < channels; ++c)
      {
        const double sample = blockOut[static_cast<size_t>(c)][static_cast<size_t>(skipped + i)];
        if (!std::isfinite(sample))
          RefuseNonFinite(sample, report.outputFrames + i, c);
        interleavedOut[static_cast<size_t>(i * channels + c)] = sample;
      }
    sink.WriteFrames(interleavedOut.data(), kept);
    report.output.Add(interleavedOut.data(), static_cast<size_t>(kept) * static_cast<size_t>(channels));
    report.outputFrames += kept;
    // Counts processed frames, skipped ones included, which is what wanted is measured against and
    // what progress receives.
    rendered += frames;
    if (progress)
      progress(rendered);
  }
  return report;
}
