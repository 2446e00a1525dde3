/*
 * Tests RenderStream, which pulls frames from an AudioSource, hands them to a RenderPlugin in
 * blocks and writes what comes back to an AudioSink. An in-memory source and sink and a delay
 * plug-in stand around it; source samples encode their own frame and channel, so the output shows
 * where each frame went. The tests check block cutting, dropping or keeping latency, a tail cut at
 * a limit, stopping on a refused block or a non-finite sample, and the text and counts of
 * SignalLevels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/render/render_failure.h"
#include "tools/render/stream_render.h"

namespace
{

// A plug-in that delays every channel by its latency, so the output shows exactly which
// input frame went where, and records the block lengths it was given.
class DelayPlugin final : public RenderPlugin
{
public:
  DelayPlugin(int latencyFrames, int tailFrames) : latency(latencyFrames), tail(tailFrames) {}

  int ParameterCount() const override { return 0; }
  RenderParameter DescribeParameter(int) const override { return {}; }
  void SetParameter(int, double) override {}
  // Process loops over lines, so without Prepare it would handle zero channels.
  void Prepare(double, int, int channelCount, int) override { lines.assign(static_cast<size_t>(channelCount), {}); }
  bool Process(double** inputs, double** outputs, int frames) override
  {
    // The block length is recorded before the refusal check, so a refused call still shows up in
    // blocks.
    blocks.push_back(frames);
    if (refuseAtCall == static_cast<int>(blocks.size()))
      return false;
    // lines keeps every input sample seen per channel. Output i is the input from latency frames
    // earlier, or zero before that.
    for (size_t c = 0; c < lines.size(); ++c)
      for (int i = 0; i < frames; ++i)
      {
        lines[c].push_back(inputs[c][i]);
        const size_t at = lines[c].size() - 1;
        outputs[c][i] = at >= static_cast<size_t>(latency) ? lines[c][at - static_cast<size_t>(latency)] : 0.0;
      }
    // The NaN goes onto the last frame of the last channel after the delayed copy, so it replaces
    // a real value.
    if (poisonAtCall == static_cast<int>(blocks.size()))
      outputs[lines.size() - 1][frames - 1] = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  int Latency() const override { return latency; }
  int TailSamples() const override { return tail; }
  bool LoadPreset(const std::string&, std::string&) override { return false; }
  std::vector<uint8_t> SaveState() override { return {}; }
  bool RestoreState(const std::vector<uint8_t>&, std::string&) override { return false; }

  int latency;
  int tail;
  int poisonAtCall = -1;
  int refuseAtCall = -1;
  std::vector<int> blocks;
  std::vector<std::vector<double>> lines;
};

class MemorySource final : public AudioSource
{
public:
  MemorySource(std::vector<double> interleaved, int channelCount) : samples(std::move(interleaved)), channels(channelCount) {}
  int ReadFrames(double* interleaved, int frames) override
  {
    // The count of whole frames left is capped at the request. A read near the end returns fewer
    // frames, and a read at the end returns 0. For example, 10 stereo frames read in fours give 4,
    // 4, 2, then 0.
    const size_t available = (samples.size() - position) / static_cast<size_t>(channels);
    const size_t count = std::min(available, static_cast<size_t>(frames));
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(position), count * static_cast<size_t>(channels),
                interleaved);
    position += count * static_cast<size_t>(channels);
    return static_cast<int>(count);
  }
  std::vector<double> samples;
  int channels;
  size_t position = 0;
};

class MemorySink final : public AudioSink
{
public:
  void WriteFrames(const double* interleaved, int frames) override
  {
    // This records the largest single write, so the test can check that the sink never gets more
    // than a block at once.
    largestWrite = std::max(largestWrite, frames);
    // channels must match the render's channel count, since it sets how many samples each frame
    // holds.
    samples.insert(samples.end(), interleaved, interleaved + frames * channels);
  }
  void Finish() override {}
  int channels = 2;
  int largestWrite = 0;
  std::vector<double> samples;
};

// Frame i of channel c holds 1000 c + i + 1, so a sample tells where it came from.
std::vector<double> NumberedFrames(int frames, int channels)
{
  // Every value is at least 1, so a zero in the output can only be padding.
  std::vector<double> samples;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(1000.0 * c + i + 1);
  return samples;
}

TEST(StreamRenderTest, CutsBlocksAsAHostAndLinesTheOutputUp)
{
  // blocks is the sequence of lengths Process sees. They add up to input plus latency plus tail,
  // cut to the limit. In the first case 10 + 3 + 2 = 15 = 4 + 4 + 4 + 3. In the sixth case the
  // tail is cut to 8, so 3 + 5 + 8 = 16 = 3 + 8 + 5.
  const struct
  {
    int frames, block, latency, tail;
    bool compensate;
    std::vector<int> blocks;
  } cases[] = {
    // Whole blocks, then the input's end, latency and tail in the same cut.
    {10, 4, 3, 2, true, {4, 4, 4, 3}},
    {10, 4, 3, 2, false, {4, 4, 4, 3}},
    // A latency longer than a block is skipped across blocks.
    {10, 2, 5, 0, true, {2, 2, 2, 2, 2, 2, 2, 1}},
    // An input shorter than a block is one short block, then the rest in whole blocks.
    {3, 8, 5, 20, true, {3, 8, 5}},
    // An input of whole blocks ends with an empty read.
    {8, 4, 0, 0, true, {4, 4}},
    {8, 4, 1, 0, true, {4, 4, 1}},
    // The tail is cut at the longest allowed.
    {4, 4, 0, 1000000, true, {4, 4, 4}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames in blocks of " << c.block << ", latency " << c.latency
                                      << ", tail " << c.tail << (c.compensate ? "" : ", kept"));
    const int channels = 2;
    MemorySource source(NumberedFrames(c.frames, channels), channels);
    DelayPlugin plugin(c.latency, c.tail);
    plugin.Prepare(48000, c.block, channels, 32);
    MemorySink sink;
    // The fourth option field caps the tail, as the min with 8 further down shows. The third
    // chooses between dropping and keeping latency.
    const StreamReport report = RenderStream(source, plugin, sink, {channels, c.block, c.compensate, 8}, {});
    EXPECT_EQ(plugin.blocks, c.blocks);
    EXPECT_EQ(report.inputFrames, c.frames);
    EXPECT_EQ(report.latency, c.latency);
    EXPECT_LE(sink.largestWrite, c.block);

    // The tail is cut to the same 8 passed in the options.
    const int tail = std::min(c.tail, 8);
    // With compensation the first latency output frames are dropped. Without it they are kept, so
    // the first case gives 10 + 2 = 12 frames or 15 frames.
    const int outputFrames = c.frames + tail + (c.compensate ? 0 : c.latency);
    ASSERT_EQ(report.outputFrames, outputFrames);
    ASSERT_EQ(sink.samples.size(), static_cast<size_t>(outputFrames * channels));
    const int shift = c.compensate ? 0 : c.latency;
    for (int i = 0; i < outputFrames; ++i)
      for (int ch = 0; ch < channels; ++ch)
      {
        const int from = i - shift;
        // A frame before the shift, or past the end of the input, must be the plug-in's zero
        // padding.
        const double expected = from >= 0 && from < c.frames ? 1000.0 * ch + from + 1 : 0.0;
        ASSERT_EQ(sink.samples[static_cast<size_t>(i * channels + ch)], expected) << "frame " << i;
      }
  }
}

TEST(StreamRenderTest, AnEmptyInputRendersNothing)
{
  MemorySource source({}, 1);
  DelayPlugin plugin(5, 100);
  plugin.Prepare(48000, 64, 1, 32);
  MemorySink sink;
  sink.channels = 1;
  const StreamReport report = RenderStream(source, plugin, sink, {1, 64, true, 100}, {});
  // An empty input gives no Process call at all, even with latency 5 and tail 100.
  EXPECT_TRUE(plugin.blocks.empty());
  EXPECT_EQ(report.outputFrames, 0);
  EXPECT_EQ(report.output.Describe(), "no audio");
}

TEST(StreamRenderTest, ANonFiniteOutputSampleStopsTheRender)
{
  MemorySource source(NumberedFrames(100, 2), 2);
  DelayPlugin plugin(0, 0);
  plugin.poisonAtCall = 2;
  plugin.Prepare(48000, 16, 2, 32);
  MemorySink sink;
  try
  {
    RenderStream(source, plugin, sink, {2, 16, true, 0}, {});
    FAIL() << "rendered a NaN";
  }
  catch (const RenderFailure& failure)
  {
    // The poison lands in call 2 of 16-frame blocks, at frame 16 + 15 = 31, on the last of two
    // channels. The channel is reported counting from 1.
    EXPECT_STREQ(failure.what(), "the plug-in gave a non-finite sample (nan) at output frame 31, channel 2");
  }
  // Only the first block's 16 stereo frames arrive, so a block is checked before it is written.
  EXPECT_EQ(sink.samples.size(), 16u * 2) << "nothing of the bad block is written";
}

TEST(StreamRenderTest, ARefusedBlockStopsTheRender)
{
  MemorySource source(NumberedFrames(100, 1), 1);
  DelayPlugin plugin(0, 0);
  plugin.refuseAtCall = 3;
  plugin.Prepare(48000, 16, 1, 32);
  MemorySink sink;
  sink.channels = 1;
  try
  {
    RenderStream(source, plugin, sink, {1, 16, true, 0}, {});
    FAIL() << "a refused block was taken as rendered";
  }
  catch (const RenderFailure& failure)
  {
    // The third block is refused. It starts at frame 2 × 16 = 32.
    EXPECT_STREQ(failure.what(), "the plug-in refused the block of 16 frames at frame 32");
  }
  // The two accepted mono blocks, 32 samples, are all that was written.
  EXPECT_EQ(sink.samples.size(), 32u);
}

TEST(StreamRenderTest, LevelsSaySilenceAndLeaveNonFiniteInputOut)
{
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    std::vector<double> samples;
    const char* description;
    int nonFinite;
  } cases[] = {
    {{}, "no audio", 0},
    {{0.0, -0.0, 0.0}, "silence", 0},
    {{0.5, -0.5}, "peak   -6.02 dBFS, RMS   -6.02 dBFS", 0},
    {{1.0, 0.0, inf, std::nan("")}, "peak    0.00 dBFS, RMS   -3.01 dBFS", 2},
    {{inf}, "no audio", 1},
  };
  for (const auto& c : cases)
  {
    SignalLevels levels;
    levels.Add(c.samples.data(), c.samples.size());
    EXPECT_EQ(levels.Describe(), c.description);
    EXPECT_EQ(levels.NonFiniteCount(), c.nonFinite);
  }
}

} // namespace
