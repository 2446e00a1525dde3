/*
 * Benchmarks of the pedal's DSP units: one CircuitChannel per model and emulation setting, a
 * stereo pair of channel models fed a looped second at 384 kHz, the SoftKneeClipper on each vector
 * path, and OstrelVU detection on one or two channels. The single-unit benchmarks share one fixed
 * 512-sample block and report time per sample through ReportPerSample. The benchmarks that pick a
 * vector path set it with UseSimdPath before they run and put it back to kAvx512 afterwards, so
 * the next benchmark does not inherit their choice.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/looped_signal.h"
#include "dsp/circuit_channel.h"
#include "dsp/denormal_flush_scope.h"
#include "dsp/ostrel_vu.h"
#include "dsp/soft_knee_clipper.h"
#include "dsp/vector_kernels.h"

namespace
{

constexpr int kBlockSize = 512;

// Two partials at 44.1 kHz: 196 Hz at 0.3 and 1175 Hz at 0.1, so no sample exceeds 0.4 in
// magnitude and sample 0 is exactly 0.
std::vector<double> GuitarLikeBlock()
{
  std::vector<double> block(kBlockSize);
  for (int i = 0; i < kBlockSize; ++i)
  {
    block[static_cast<size_t>(i)] = 0.3 * std::sin(2.0 * std::numbers::pi * 196.0 * i / 44100.0)
                                    + 0.1 * std::sin(2.0 * std::numbers::pi * 1175.0 * i / 44100.0);
  }
  return block;
}

void ReportPerSample(benchmark::State& state)
{
  // The counter is inverted and iteration-invariant, so it reports time per sample: 1 µs per
  // iteration over 512 samples shows as about 1.95 ns.
  state.counters["per_sample"] = PerSampleCounter(kBlockSize);
}

// Arguments: ModType, analog emulation (1 on, 0 off). Dist 0.5, hiss on, the other defaults.
void CircuitChannelProcess(benchmark::State& state)
{
  CircuitChannel channel;
  channel.SetModType(static_cast<int>(state.range(0)));
  channel.SetAnalogEmulation(state.range(1) != 0);
  channel.SetDist(0.5);
  const std::vector<double> input = GuitarLikeBlock();
  std::vector<double> block = input;
  for (auto _ : state)
  {
    // Process works in place, so the input is restored every iteration. Without this, each
    // iteration would process the previous output. The copy is inside the timed loop.
    block = input;
    channel.Process(block.data(), kBlockSize);
    benchmark::DoNotOptimize(block.data());
  }
  ReportPerSample(state);
}
BENCHMARK(CircuitChannelProcess)
    ->ArgNames({"mod_type", "emulation"})
    ->ArgsProduct({{kModTypeStandard, kModTypeUltra, kModTypeVavezaZor}, {1, 0}});

// Both channel models as the plug-in runs them at 8x of 48 kHz: slices of 512 samples,
// "Dist" 0.9, hiss on. Arguments: signal (0 music, 1 silence after a second of it), vector
// path (0 SSE2, 2 the widest this processor runs), frames per call (512, or 8 as for
// 1-frame host blocks).
void StereoChannelModels(benchmark::State& state)
{
  UseSimdPath(static_cast<SimdPath>(state.range(1)));
  constexpr int kRate = 384000;
  const bool silence = state.range(0) != 0;
  CircuitChannel left;
  CircuitChannel right;
  for (CircuitChannel* channel : {&left, &right})
  {
    channel->SetSampleRate(kRate);
    channel->SetDist(0.9);
  }
  // One second of signal. With silence the buffer stays all zeros.
  std::vector<double> source(kRate, 0.0);
  if (!silence)
    for (int i = 0; i < kRate; ++i)
      source[static_cast<size_t>(i)] = 0.3 * std::sin(2.0 * std::numbers::pi * 196.0 * i / kRate)
                                       + 0.1 * std::sin(2.0 * std::numbers::pi * 1175.0 * i / kRate);
  LoopedSignal signal({source, source});
  const int frames = static_cast<int>(state.range(2));
  std::vector<double> leftBlock(static_cast<size_t>(frames));
  std::vector<double> rightBlock(static_cast<size_t>(frames));
  double* const blocks[] = {leftBlock.data(), rightBlock.data()};
  const auto processNextSlice = [&] {
    signal.CopyNextBlock(blocks, frames);
    CircuitChannel::ProcessPair(left, right, leftBlock.data(), rightBlock.data(), frames);
  };
  // As the plug-in runs them: subnormal numbers flushed to zero.
  const DenormalFlushScope flushDenormals;
  // Warm-up over one second: 750 slices of 512 frames, or 48000 of 8. The filters settle on the
  // signal, or decay into silence, before timing starts.
  for (int done = 0; done < kRate; done += frames)
    processNextSlice();
  for (auto _ : state)
  {
    processNextSlice();
    benchmark::DoNotOptimize(leftBlock.data());
    benchmark::DoNotOptimize(rightBlock.data());
  }
  // Each iteration processes both channels, so the rate is divided by 2 * frames.
  state.counters["per_sample_per_channel"] = PerSampleCounter(2.0 * frames);
  UseSimdPath(SimdPath::kAvx512);
}
// Both signals and both paths at 512 frames; only music at 8 frames.
BENCHMARK(StereoChannelModels)
    ->ArgNames({"silence", "path", "frames"})
    ->ArgsProduct({{0, 1}, {2, 0}, {kBlockSize}})
    ->ArgsProduct({{0}, {2, 0}, {8}});

// Argument: the vector path (0 SSE2, 1 AVX2, 2 AVX-512, held to what the processor runs).
void SoftKneeClipperProcess(benchmark::State& state)
{
  UseSimdPath(static_cast<SimdPath>(state.range(0)));
  SoftKneeClipper clipper;
  clipper.SetRatio(1000.0);
  clipper.SetThresholdPos(-17.1);
  clipper.SetThresholdNeg(-17.1);
  clipper.SetKneePos(6.0);
  clipper.SetKneeNeg(6.0);
  const std::vector<double> input = GuitarLikeBlock();
  std::vector<double> block = input;
  for (auto _ : state)
  {
    block = input;
    clipper.Process(block.data(), kBlockSize);
    benchmark::DoNotOptimize(block.data());
  }
  ReportPerSample(state);
  UseSimdPath(SimdPath::kAvx512);
}
BENCHMARK(SoftKneeClipperProcess)->ArgName("path")->DenseRange(0, 2);

// Argument: channel count.
void OstrelVUDetect(benchmark::State& state)
{
  OstrelVU meter;
  meter.SetSampleRate(44100);
  meter.Reset();
  meter.SetChannelCount(static_cast<int>(state.range(0)));
  std::vector<double> left = GuitarLikeBlock();
  std::vector<double> right = GuitarLikeBlock();
  double* channels[] = {left.data(), right.data()};
  for (auto _ : state)
  {
    // DoNotOptimize on the result keeps the compiler from dropping the Detect call. The same
    // blocks are measured every iteration.
    benchmark::DoNotOptimize(meter.Detect(channels, kBlockSize));
  }
  ReportPerSample(state);
}
BENCHMARK(OstrelVUDetect)->ArgName("channels")->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
