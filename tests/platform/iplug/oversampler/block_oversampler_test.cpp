// How BlockOversampler drives its callback and keeps its state, as the plug-in relies on it.
#include "platform/iplug/oversampler/block_oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using iplug::BlockOversampler;

// The block size most tests pass to ResetOversampler; no piece sent is larger, except in the
// oversized-block test.
constexpr int kPrepared = 512;

// Records one callback call, with the channel pointers it received and its frame count, so tests
// can check where each slice lies in the buffers.
struct SliceCall
{
  std::vector<double*> inputs;
  std::vector<double*> outputs;
  int frames;
};

struct StereoSignal
{
  // Fills both channels with uniform noise in [-1, 1) from a seeded generator, so two signals of
  // equal length and seed hold the same samples.
  explicit StereoSignal(int frames, unsigned seed = 7)
    : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames))
  {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (double& sample : left)
      sample = noise(generator);
    for (double& sample : right)
      sample = noise(generator);
  }
  // Any channel other than 0 maps to right.
  double* data(int channel) { return channel == 0 ? left.data() : right.data(); }
  std::vector<double> left;
  std::vector<double> right;
};

// A callback with memory and a curve, like the pedal model: its output depends on
// every sample it was given before, in order.
class StatefulCallback
{
public:
  // Each channel keeps a running value of 0.9 times the old value plus 0.1 times the input, and
  // adds it to a tanh curve: with the running value at 0 and an input of 0.5, it becomes 0.05 and
  // the output is tanh(1.5) + 0.05. It always reads and writes two channels.
  void operator()(double** in, double** out, int n)
  {
    for (int channel = 0; channel < 2; ++channel)
      for (int index = 0; index < n; ++index)
      {
        memory[channel] = 0.9 * memory[channel] + 0.1 * in[channel][index];
        out[channel][index] = std::tanh(3.0 * in[channel][index]) + memory[channel];
      }
  }

private:
  double memory[2] = {0.0, 0.0};
};

// Runs a stereo signal through in pieces of the given sizes, cycling through them.
StereoSignal ProcessInPieces(BlockOversampler& oversampler, StereoSignal input, const std::vector<int>& pieceSizes,
                 StatefulCallback& callback)
{
  // Pieces cycle through pieceSizes, and the last piece is cut to what remains: 3000 frames in
  // pieces of 512 end with a piece of 440.
  const int total = static_cast<int>(input.left.size());
  StereoSignal output(total);
  std::size_t piece = 0;
  for (int done = 0; done < total; piece = (piece + 1) % pieceSizes.size())
  {
    const int frames = std::min(pieceSizes[piece], total - done);
    double* inputs[] = {input.data(0) + done, input.data(1) + done};
    double* outputs[] = {output.data(0) + done, output.data(1) + done};
    oversampler.ProcessOversampled(inputs, outputs, frames, 2, 2, callback);
    done += frames;
  }
  return output;
}

// Reference run, with a new oversampler at the given index reset for kPrepared frames and a new
// callback, so no state carries over from another run.
StereoSignal RunFresh(int factorIndex, const StereoSignal& input, const std::vector<int>& pieceSizes)
{
  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(factorIndex);
  oversampler.ResetOversampler(kPrepared);
  StatefulCallback callback;
  return ProcessInPieces(oversampler, input, pieceSizes, callback);
}

TEST(OversamplingFactor, SetsTheRatioOfItsIndex)
{
  struct Case
  {
    int index;
    int expectedIndex;
    int expectedRatio;
  };
  // Out-of-range indices are clamped: -1 gives index 0 and ratio 1, and 5 gives index 4 and ratio
  // 16.
  for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 2}, Case{2, 2, 4}, Case{3, 3, 8}, Case{4, 4, 16},
                        Case{-1, 0, 1}, Case{5, 4, 16}})
  {
    BlockOversampler oversampler(iplug::k2x);
    oversampler.SetOversamplingFactor(c.index);
    EXPECT_EQ(oversampler.GetFactorIndex(), c.expectedIndex) << "index " << c.index;
    EXPECT_EQ(oversampler.GetRatio(), c.expectedRatio) << "index " << c.index;
  }
}

TEST(OversamplingFactor, StartsAsConstructedWithBuffersFor512Frames)
{
  const BlockOversampler plain;
  EXPECT_EQ(plain.GetFactorIndex(), 0);
  EXPECT_EQ(plain.GetRatio(), 1);
  EXPECT_EQ(plain.GetPreparedBlockSize(), 512);
  EXPECT_EQ(BlockOversampler(iplug::k8x).GetRatio(), 8);
}

TEST(OversamplingFactor, NewIndexPreparesFor512FramesAndSameIndexChangesNothing)
{
  BlockOversampler oversampler(iplug::k4x);
  oversampler.ResetOversampler(64);
  // Index 2 matches the k4x it was built with, so the 64-frame preparation stays; index 3 is a
  // change and prepares for 512 again.
  oversampler.SetOversamplingFactor(2);
  EXPECT_EQ(oversampler.GetPreparedBlockSize(), 64);
  oversampler.SetOversamplingFactor(3);
  EXPECT_EQ(oversampler.GetPreparedBlockSize(), 512);
}

TEST(OversamplingFactor, SameIndexKeepsTheFilterStateAndNewIndexClearsIt)
{
  // The reference is 2048 frames at index 2 in a single uninterrupted run.
  const StereoSignal input(2048);
  const StereoSignal uninterrupted = RunFresh(2, input, {kPrepared});

  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(2);
  StatefulCallback callback;
  StereoSignal firstHalf(1024), secondHalf(1024);
  std::copy(input.left.begin(), input.left.begin() + 1024, firstHalf.left.begin());
  std::copy(input.right.begin(), input.right.begin() + 1024, firstHalf.right.begin());
  std::copy(input.left.begin() + 1024, input.left.end(), secondHalf.left.begin());
  std::copy(input.right.begin() + 1024, input.right.end(), secondHalf.right.begin());
  ProcessInPieces(oversampler, firstHalf, {kPrepared}, callback);
  // Setting the same index between the halves must not disturb the filters; the callback is copied
  // so its running value also carries over.
  oversampler.SetOversamplingFactor(2);
  StatefulCallback continuedCallback = callback;
  const StereoSignal continued = ProcessInPieces(oversampler, secondHalf, {kPrepared}, continuedCallback);
  EXPECT_TRUE(std::equal(continued.left.begin(), continued.left.end(), uninterrupted.left.begin() + 1024));

  // Switching to another index and back clears the filters, so with a fresh callback the second
  // half comes out as if it had been run from the start.
  oversampler.SetOversamplingFactor(3);
  oversampler.SetOversamplingFactor(2);
  StatefulCallback freshCallback;
  const StereoSignal restarted = ProcessInPieces(oversampler, secondHalf, {kPrepared}, freshCallback);
  EXPECT_EQ(restarted.left, RunFresh(2, secondHalf, {kPrepared}).left);
}

class OversampledBlocks : public ::testing::TestWithParam<int>
{
};

TEST_P(OversampledBlocks, RunsTheCallbackOnConsecutiveSlicesOfTheBlockLength)
{
  const int factorIndex = GetParam();
  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(factorIndex);
  StereoSignal input(100), output(100);
  double* inputs[] = {input.data(0), input.data(1)};
  double* outputs[] = {output.data(0), output.data(1)};
  std::vector<SliceCall> calls;
  oversampler.ProcessOversampled(inputs, outputs, 100, 2, 2, [&](double** in, double** out, int n) {
    calls.push_back({{in[0], in[1]}, {out[0], out[1]}, n});
  });

  // Expects ratio calls of 100 frames each, in consecutive slices of one buffer per channel: at
  // index 2 these are four slices at offsets 0, 100, 200 and 300.
  const int ratio = 1 << factorIndex;
  ASSERT_EQ(static_cast<int>(calls.size()), ratio);
  for (int slice = 0; slice < ratio; ++slice)
  {
    const SliceCall& call = calls[static_cast<std::size_t>(slice)];
    EXPECT_EQ(call.frames, 100);
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
      EXPECT_EQ(call.inputs[channel], calls[0].inputs[channel] + slice * 100) << "slice " << slice;
      EXPECT_EQ(call.outputs[channel], calls[0].outputs[channel] + slice * 100) << "slice " << slice;
    }
  }
  // Without oversampling the callback gets the host's own pointers; with it, the oversampler's
  // buffers.
  if (ratio == 1)
  {
    EXPECT_EQ(calls[0].inputs, std::vector<double*>(std::begin(inputs), std::end(inputs)));
    EXPECT_EQ(calls[0].outputs, std::vector<double*>(std::begin(outputs), std::end(outputs)));
  }
  else
  {
    EXPECT_NE(calls[0].inputs[0], inputs[0]);
    EXPECT_NE(calls[0].outputs[0], outputs[0]);
  }
}

// Any split of a signal into blocks of 1 to the prepared size gives the same result as
// whole blocks: every oversampled sample reaches the callback once, in order, and the
// filters carry their state across blocks and slices.
TEST_P(OversampledBlocks, GivesTheSameResultForEveryBlockSplit)
{
  // 3000 frames span several prepared blocks; the piece lists include single frames, a full 512
  // and sizes that do not divide the block.
  const StereoSignal input(3000);
  const StereoSignal whole = RunFresh(GetParam(), input, {kPrepared});
  for (const std::vector<int>& pieces :
       {std::vector<int>{1}, std::vector<int>{7, 1, 512, 100, 3}, std::vector<int>{511, 2, 64}})
  {
    const StereoSignal split = RunFresh(GetParam(), input, pieces);
    EXPECT_EQ(split.left, whole.left);
    EXPECT_EQ(split.right, whole.right);
  }
}

// Also after mono use, where the second channel's stages followed the first channel.
TEST_P(OversampledBlocks, ResetClearsEveryStage)
{
  const StereoSignal input(1500);
  for (const int warmUpChannels : {2, 1})
  {
    SCOPED_TRACE(testing::Message() << warmUpChannels << " channels before the reset");
    BlockOversampler oversampler;
    oversampler.SetOversamplingFactor(GetParam());
    // The warm-up uses seed 99, so its signal and therefore the state it leaves behind differ from
    // the input processed later.
    StereoSignal warmUpSignal(700, 99);
    StereoSignal warmUpOutput(700);
    StatefulCallback warmUp;
    for (int done = 0; done < 700; done += 350)
    {
      double* inputs[] = {warmUpSignal.data(0) + done, warmUpSignal.data(1) + done};
      double* outputs[] = {warmUpOutput.data(0) + done, warmUpOutput.data(1) + done};
      oversampler.ProcessOversampled(inputs, outputs, 350, warmUpChannels, warmUpChannels, warmUp);
    }
    // The reset uses the same size RunFresh does, so any difference from the fresh run can only
    // come from state left by the warm-up.
    oversampler.ResetOversampler(kPrepared);
    StatefulCallback callback;
    const StereoSignal afterReset = ProcessInPieces(oversampler, input, {kPrepared}, callback);
    const StereoSignal fresh = RunFresh(GetParam(), input, {kPrepared});
    EXPECT_EQ(afterReset.left, fresh.left);
    EXPECT_EQ(afterReset.right, fresh.right);
  }
}

// Runs of slices: each call takes whole consecutive slices of the block's length, at most
// kFactorBlockSize frames unless one slice is longer, and the result is the same as slice
// by slice for every block split.
TEST_P(OversampledBlocks, SliceRunsCoverTheBlockAndGiveTheSameResult)
{
  const int factorIndex = GetParam();
  const int ratio = 1 << factorIndex;
  StereoSignal input(3000);
  const StereoSignal whole = RunFresh(factorIndex, input, {kPrepared});
  for (const std::vector<int>& pieces :
       {std::vector<int>{1}, std::vector<int>{16}, std::vector<int>{7, 1, 512, 100, 3}, std::vector<int>{511, 2, 64}})
  {
    SCOPED_TRACE(testing::Message() << "first block " << pieces[0] << " frames");
    BlockOversampler oversampler;
    oversampler.SetOversamplingFactor(factorIndex);
    oversampler.ResetOversampler(kPrepared);
    StatefulCallback callback;
    StereoSignal output(3000);
    std::size_t piece = 0;
    for (int done = 0; done < 3000; piece = (piece + 1) % pieces.size())
    {
      const int frames = std::min(pieces[piece], 3000 - done);
      double* inputs[] = {input.left.data() + done, input.right.data() + done};
      double* outputs[] = {output.data(0) + done, output.data(1) + done};
      std::vector<SliceCall> calls;
      std::vector<int> sliceLengths;
      // Each call is also passed on to the stateful callback, so the output can be compared with
      // the slice-by-slice run.
      oversampler.ProcessOversampledSliceRuns(inputs, outputs, frames, 2, 2,
                                              [&](double** in, double** out, int n, int sliceFrames) {
                                                calls.push_back({{in[0], in[1]}, {out[0], out[1]}, n});
                                                sliceLengths.push_back(sliceFrames);
                                                callback(in, out, n);
                                              });
      int covered = 0;
      for (std::size_t call = 0; call < calls.size(); ++call)
      {
        // Each call gets the host block's frame count as its slice length, and a run that is a
        // whole number of slices, no longer than kFactorBlockSize unless one slice is already
        // longer.
        EXPECT_EQ(sliceLengths[call], frames);
        EXPECT_EQ(calls[call].frames % frames, 0);
        EXPECT_LE(calls[call].frames, std::max(frames, BlockOversampler::kFactorBlockSize));
        // Runs must follow one another in the oversampler's buffers with no gap or overlap; input
        // channel 1 and output channel 0 are checked.
        EXPECT_EQ(calls[call].inputs[1], calls[0].inputs[1] + covered);
        EXPECT_EQ(calls[call].outputs[0], calls[0].outputs[0] + covered);
        covered += calls[call].frames;
      }
      // Together the runs cover ratio times the block: 64 frames at index 2 give 256 samples.
      ASSERT_EQ(covered, ratio * frames) << "block at " << done;
      // When the whole oversampled block fits in kFactorBlockSize, it must arrive in a single
      // call.
      if (frames * ratio <= BlockOversampler::kFactorBlockSize)
      {
        EXPECT_EQ(calls.size(), 1u);
      }
      done += frames;
    }
    EXPECT_EQ(output.left, whole.left);
    EXPECT_EQ(output.right, whole.right);
  }
}

// Hosts that process in place hand the same buffer as a channel's input and output.
TEST_P(OversampledBlocks, WorksInTheHostsBuffersInPlace)
{
  const StereoSignal input(1200);
  // A copy of the input that is overwritten block by block, with the same buffer as both input and
  // output.
  StereoSignal shared = input;
  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(GetParam());
  StatefulCallback callback;
  for (int done = 0; done < 1200; done += 300)
  {
    double* buffers[] = {shared.data(0) + done, shared.data(1) + done};
    oversampler.ProcessOversampled(buffers, buffers, 300, 2, 2, callback);
  }
  // The reference runs in separate buffers with the same 300-frame blocks.
  const StereoSignal separate = RunFresh(GetParam(), input, {300});
  EXPECT_EQ(shared.left, separate.left);
  EXPECT_EQ(shared.right, separate.right);
}

TEST_P(OversampledBlocks, MonoUseTouchesOnlyTheFirstChannel)
{
  const int factorIndex = GetParam();
  StereoSignal input(600);
  std::vector<double> sentinel(600, 123.0);
  StereoSignal output(600);
  // Filled with 123.0 so that any write to the right output shows up.
  output.right = sentinel;
  BlockOversampler stereo;
  stereo.SetOversamplingFactor(factorIndex);
  // One oversampler is built with kNone, 1, 1 and the other is a default one driven with one
  // channel; both must give the same left output.
  BlockOversampler mono(iplug::kNone, 1, 1);
  mono.SetOversamplingFactor(factorIndex);
  std::vector<double> monoOutput(600);
  // The curve touches only channel 0, so it works with the one-entry pointer arrays of the mono
  // oversampler.
  const auto firstChannelCurve = [](double** in, double** out, int n) {
    for (int index = 0; index < n; ++index)
      out[0][index] = std::tanh(2.0 * in[0][index]);
  };
  for (int done = 0; done < 600; done += 200)
  {
    double* inputs[] = {input.data(0) + done, input.data(1) + done};
    double* outputs[] = {output.data(0) + done, output.data(1) + done};
    stereo.ProcessOversampled(inputs, outputs, 200, 1, 1, firstChannelCurve);
    double* monoInputs[] = {input.data(0) + done};
    double* monoOutputs[] = {monoOutput.data() + done};
    mono.ProcessOversampled(monoInputs, monoOutputs, 200, 1, 1, firstChannelCurve);
  }
  EXPECT_EQ(output.left, monoOutput);
  EXPECT_EQ(output.right, sentinel);
}

TEST_P(OversampledBlocks, IgnoresBlocksWithoutFrames)
{
  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(GetParam());
  StereoSignal input(8), output(8);
  const StereoSignal untouched = output;
  double* inputs[] = {input.data(0), input.data(1)};
  double* outputs[] = {output.data(0), output.data(1)};
  int calls = 0;
  // Zero and negative frame counts must both return without calling back or writing output.
  for (const int frames : {0, -5})
    oversampler.ProcessOversampled(inputs, outputs, frames, 2, 2, [&](double**, double**, int) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(output.left, untouched.left);
}

INSTANTIATE_TEST_SUITE_P(NoneTo16x, OversampledBlocks, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& nameInfo) { return "Index" + std::to_string(nameInfo.param); });

TEST(NoOversampling, HandsTheHostBuffersToTheCallbackUnchanged)
{
  // A default oversampler is at index 0, so the doubling callback writes straight into the host's
  // output.
  BlockOversampler oversampler;
  StereoSignal input(64), output(64);
  double* inputs[] = {input.data(0), input.data(1)};
  double* outputs[] = {output.data(0), output.data(1)};
  oversampler.ProcessOversampled(inputs, outputs, 64, 2, 2, [](double** in, double** out, int n) {
    for (int channel = 0; channel < 2; ++channel)
      for (int index = 0; index < n; ++index)
        out[channel][index] = 2.0 * in[channel][index];
  });
  for (std::size_t index = 0; index < 64; ++index)
    EXPECT_EQ(output.left[index], 2.0 * input.left[index]);
}

// The framework never sends more frames than it prepared for. Should it happen, a debug
// build stops; a release build processes the block in pieces of the prepared size.
TEST(OversizedBlock, IsProcessedInPiecesOfThePreparedSize)
{
  StereoSignal input(1000);
  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(2);
  // Prepared for 300 frames, then handed 1000 at once.
  oversampler.ResetOversampler(300);
  StereoSignal output(1000);
  double* inputs[] = {input.left.data(), input.right.data()};
  double* outputs[] = {output.data(0), output.data(1)};
  std::vector<int> sliceFrames;
  StatefulCallback curve;
  const auto recordingCurve = [&](double** in, double** out, int n) {
    sliceFrames.push_back(n);
    curve(in, out, n);
  };
#ifdef NDEBUG
  // At index 2, each 300-frame piece becomes four 300-frame slices and the final 100-frame piece
  // four 100-frame slices, 16 calls in all.
  oversampler.ProcessOversampled(inputs, outputs, 1000, 2, 2, recordingCurve);
  std::vector<int> expected;
  for (const int piece : {300, 300, 300, 100})
    expected.insert(expected.end(), 4, piece);
  EXPECT_EQ(sliceFrames, expected);
  // The result must match feeding the signal in 300-frame blocks from the start.
  EXPECT_EQ(output.left, RunFresh(2, input, {300}).left);
#else
  // A debug build must die with a message that names ResetOversampler.
  EXPECT_DEATH(oversampler.ProcessOversampled(inputs, outputs, 1000, 2, 2, recordingCurve), "ResetOversampler");
#endif
}

} // namespace
