// The oversampler alone, up and down around a callback that passes the signal through
// (runs of slices, as the plug-in takes them):
// stereo 48 kHz, per host sample and channel, on music and after a second of silence, in
// host blocks of 512, 16 and 1 frames, on the widest half-band stages and the baseline ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "bench/looped_signal.h"
#include "platform/iplug/oversampler/block_oversampler.h"
#include "platform/iplug/oversampler/half_band_path.h"

namespace
{

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kPrepared = 512;

// Arguments: factor index, host block size, signal (0 music, 1 silence), half-band path
// (0 the baseline SSE2, 1 the widest this processor runs).
void OversamplerAlone(benchmark::State& state)
{
  iplug::UseHalfBandPath(static_cast<iplug::HalfBandPath>(state.range(3)));
  iplug::BlockOversampler oversampler(iplug::kNone, kChannels, kChannels);
  oversampler.SetOversamplingFactor(static_cast<int>(state.range(0)));
  oversampler.ResetOversampler(kPrepared);
  const int block = static_cast<int>(state.range(1));
  const bool silence = state.range(2) != 0;

  std::vector<std::vector<double>> source(kChannels, std::vector<double>(kSampleRate, 0.0));
  if (!silence)
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kSampleRate; ++i)
        source[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          0.5 * std::sin(2.0 * std::numbers::pi * (110.0 + c) * i / kSampleRate);
  LoopedSignal signal(std::move(source));
  std::vector<std::vector<double>> in(kChannels, std::vector<double>(static_cast<size_t>(block)));
  std::vector<std::vector<double>> out = in;
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  const auto passThrough = [](double** slicesIn, double** slicesOut, int n, int) {
    for (int c = 0; c < kChannels; ++c)
      std::copy_n(slicesIn[c], n, slicesOut[c]);
  };

  const auto processNextBlock = [&] {
    signal.CopyNextBlock(inputs, block);
    oversampler.ProcessOversampledSliceRuns(inputs, outputs, block, kChannels, kChannels, passThrough);
  };
  for (int done = 0; done < kSampleRate; done += block)
    processNextBlock();

  for (auto _ : state)
  {
    processNextBlock();
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample_per_channel"] = PerSampleCounter(block * kChannels);
  state.SetLabel(iplug::ActiveHalfBandPath() == iplug::HalfBandPath::kSse2 ? "SSE2" : "wide");
  iplug::UseHalfBandPath(iplug::WidestHalfBandPath());
}
BENCHMARK(OversamplerAlone)
  ->ArgNames({"factor", "block", "silence", "path"})
  ->ArgsProduct({{1, 3, 4}, {512}, {0, 1}, {1, 0}})
  ->ArgsProduct({{3}, {16, 1}, {0}, {1, 0}});

} // namespace

BENCHMARK_MAIN();
