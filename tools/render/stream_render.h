#pragma once

#include <cstdint>
#include <functional>

#include "tools/render/render_plugin.h"
#include "tools/render/signal_levels.h"

// Where the render takes its audio from: interleaved frames, read block by block.
class AudioSource
{
public:
  virtual ~AudioSource() = default;
  // Fills up to frames frames; fewer only when the audio has ended. Throws RenderFailure.
  virtual int ReadFrames(double* interleaved, int frames) = 0;
};

// Where the rendered audio goes: interleaved frames, block by block.
class AudioSink
{
public:
  virtual ~AudioSink() = default;
  // Throws RenderFailure.
  virtual void WriteFrames(const double* interleaved, int frames) = 0;
  // After the last frames: completes what their count decides (a header's lengths).
  // Throws RenderFailure.
  virtual void Finish() = 0;
};

struct StreamSettings
{
  int channelCount = 2;
  int blockSize = 512;
  // Leaves the plug-in's latency out of the output, so it lines up with the input.
  bool compensateLatency = true;
  // The longest tail rendered behind the input, whatever the plug-in reports.
  int64_t maxTailFrames = 0;
};

struct StreamReport
{
  int64_t inputFrames = 0;
  int64_t outputFrames = 0;
  int latency = 0;
  SignalLevels input;
  SignalLevels output;
};

// Renders the source through the prepared plug-in into the sink, holding only one block
// at a time whatever the length. The blocks are cut as a host cuts them: whole blocks
// from the start, then the input's end, the latency and the tail in the same cut; the
// first block brings the plug-in up to date, so its latency is read after it. progress
// hears the frames rendered so far after every block. Throws RenderFailure, and at the
// first non-finite output sample.
StreamReport RenderStream(AudioSource& source, RenderPlugin& plugin, AudioSink& sink, const StreamSettings& settings,
                          const std::function<void(int64_t renderedFrames)>& progress = {});
