// The oversampler alone, up and down around a callback that passes the signal through:
// stereo 48 kHz blocks of 512 frames, per host sample and channel, on music and after a
// second of silence.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "bench/looped_signal.h"
#include "platform/iplug/oversampler/block_oversampler.h"

namespace
{

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kBlock = 512;

// Arguments: factor index, signal (0 music, 1 silence).
void OversamplerAlone(benchmark::State& state)
{
  iplug::BlockOversampler oversampler(iplug::kNone, kChannels, kChannels);
  oversampler.SetOversamplingFactor(static_cast<int>(state.range(0)));
  oversampler.ResetOversampler(kBlock);
  const bool silence = state.range(1) != 0;

  std::vector<std::vector<double>> source(kChannels, std::vector<double>(kSampleRate, 0.0));
  if (!silence)
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kSampleRate; ++i)
        source[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          0.5 * std::sin(2.0 * std::numbers::pi * (110.0 + c) * i / kSampleRate);
  LoopedSignal signal(std::move(source));
  std::vector<std::vector<double>> in(kChannels, std::vector<double>(kBlock));
  std::vector<std::vector<double>> out = in;
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  const auto passThrough = [](double** slicesIn, double** slicesOut, int n) {
    for (int c = 0; c < kChannels; ++c)
      std::copy_n(slicesIn[c], n, slicesOut[c]);
  };

  const auto processNextBlock = [&] {
    signal.CopyNextBlock(inputs, kBlock);
    oversampler.ProcessOversampled(inputs, outputs, kBlock, kChannels, kChannels, passThrough);
  };
  for (int done = 0; done < kSampleRate; done += kBlock)
    processNextBlock();

  for (auto _ : state)
  {
    processNextBlock();
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample_per_channel"] = PerSampleCounter(kBlock * kChannels);
}
BENCHMARK(OversamplerAlone)->ArgNames({"factor", "silence"})->ArgsProduct({{1, 3, 4}, {0, 1}});

} // namespace

BENCHMARK_MAIN();
