// The whole plug-in's cost per host sample and channel: stereo at 48 kHz, "Dist" 0.9,
// at every oversampling choice and block size, on music and after a second of silence.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "bench/looped_signal.h"
#include "dsp/vector_kernels.h"
#include "platform/iplug/oversampler/half_band_path.h"
#include "testing/hosted_plugin.h"
#include "testing/temporary_data_home.h"

namespace
{

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;

enum Signal
{
  kMusic = 0,
  kSilence = 1,
};

// One second of a plucked-string-like pair of partials per channel.
std::vector<double> MusicSecond(int channel)
{
  std::vector<double> signal(kSampleRate);
  for (int i = 0; i < kSampleRate; ++i)
  {
    const double t = static_cast<double>(i) / kSampleRate;
    signal[static_cast<size_t>(i)] = 0.4 * std::sin(2.0 * std::numbers::pi * (110.0 + channel) * t)
                                     + 0.15 * std::sin(2.0 * std::numbers::pi * 659.0 * t);
  }
  return signal;
}

// The plug-in at 48 kHz for host blocks of up to `block` frames, with "Oversampling" at
// `choice` and "Dist" at 0.9, every setting taken up as the host's automation would.
void SetUp(talvik::testing::HostedPlugin& plugin, int choice, int block)
{
  plugin.SetSampleRate(kSampleRate);
  plugin.SetBlockSize(block);
  plugin.GetParam(kParamOversampling)->Set(static_cast<double>(choice));
  plugin.GetParam(kParamDist)->Set(0.9);
  for (int i = 0; i < kParameterCount; ++i)
    plugin.HandleParameterChange(i, iplug::EParamSource::kHost, -1);
}

// Arguments: "Oversampling" choice, block size, signal, vector path (0 the baseline
// SSE2, 2 the widest this processor runs), for the pedal and the oversampler's stages alike.
void WholePlugin(benchmark::State& state)
{
  const bool baseline = state.range(3) == 0;
  UseSimdPath(static_cast<SimdPath>(state.range(3)));
  iplug::UseHalfBandPath(baseline ? iplug::HalfBandPath::kSse2 : iplug::WidestHalfBandPath());
  talvik::testing::TemporaryDataHome dataHome;
  talvik::testing::HostedPlugin plugin;
  const int choice = static_cast<int>(state.range(0));
  const int block = static_cast<int>(state.range(1));
  const bool silence = state.range(2) == kSilence;
  SetUp(plugin, choice, block);

  std::vector<std::vector<double>> source(kChannels, std::vector<double>(kSampleRate, 0.0));
  if (!silence)
    for (int c = 0; c < kChannels; ++c)
      source[static_cast<size_t>(c)] = MusicSecond(c);
  LoopedSignal signal(std::move(source));
  std::vector<std::vector<double>> in(kChannels, std::vector<double>(static_cast<size_t>(block)));
  std::vector<std::vector<double>> out = in;
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};

  const auto processNextBlock = [&] {
    signal.CopyNextBlock(inputs, block);
    plugin.ProcessBlock(inputs, outputs, block);
  };
  // A second of the signal first: silence has settled into every filter by then.
  for (int done = 0; done < kSampleRate; done += block)
    processNextBlock();

  for (auto _ : state)
  {
    processNextBlock();
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample_per_channel"] = PerSampleCounter(block * kChannels);
  state.counters["x_real_time"] =
    benchmark::Counter(static_cast<double>(state.iterations()) * block / kSampleRate, benchmark::Counter::kIsRate);
  state.SetLabel(plugin.GetParam(kParamOversampling)->GetDisplayText(static_cast<double>(choice))
                 + (silence ? ", silence" : ", music") + (ActiveSimdPath() == SimdPath::kSse2 ? ", SSE2" : ", wide"));
  UseSimdPath(SimdPath::kAvx512);
  iplug::UseHalfBandPath(iplug::WidestHalfBandPath());
}

BENCHMARK(WholePlugin)
  ->ArgNames({"choice", "block", "silence", "path"})
  ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {512}, {kMusic}, {2, 0}})
  ->ArgsProduct({{3}, {512}, {kSilence}, {2, 0}})
  ->ArgsProduct({{3}, {16, 1}, {kMusic}, {2, 0}});

// The block that takes an "Oversampling" change (8x and 2x in turn), against an ordinary
// 8x block, with 64-frame host blocks at 48 kHz (1.3 ms each) after a set-up for blocks of
// up to 512 or 65536 frames.
void OversamplingChangeBlock(benchmark::State& state)
{
  talvik::testing::TemporaryDataHome dataHome;
  talvik::testing::HostedPlugin plugin;
  const int setUpBlock = static_cast<int>(state.range(0));
  const bool change = state.range(1) != 0;
  constexpr int kBlock = 64;
  SetUp(plugin, kOversampling8x, setUpBlock);

  LoopedSignal signal({MusicSecond(0), MusicSecond(1)});
  std::vector<std::vector<double>> in(kChannels, std::vector<double>(kBlock));
  std::vector<std::vector<double>> out = in;
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  signal.CopyNextBlock(inputs, kBlock);
  plugin.ProcessBlock(inputs, outputs, kBlock);

  bool at8x = true;
  for (auto _ : state)
  {
    if (change)
    {
      at8x = !at8x;
      plugin.GetParam(kParamOversampling)->Set(at8x ? kOversampling8x : kOversampling2x);
      plugin.HandleParameterChange(kParamOversampling, iplug::EParamSource::kHost, -1);
    }
    signal.CopyNextBlock(inputs, kBlock);
    plugin.ProcessBlock(inputs, outputs, kBlock);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(change ? "changing every block" : "no change");
}

BENCHMARK(OversamplingChangeBlock)
  ->ArgNames({"setup", "change"})
  ->ArgsProduct({{512, 65536}, {0, 1}})
  ->Unit(benchmark::kMicrosecond);

// The chain's two designs on the same path at 8x, the whole plug-in around them: "path" 2
// the widest, 1 AVX2; "design" 1 the fused loops at every run length, 2 the pipeline over
// chunks.
void ChainDesigns(benchmark::State& state)
{
  UseChainDesign(static_cast<ChainDesign>(state.range(4)));
  WholePlugin(state);
  UseChainDesign(ChainDesign::kByRunLength);
}

BENCHMARK(ChainDesigns)
  ->ArgNames({"choice", "block", "silence", "path", "design"})
  ->ArgsProduct({{3}, {512, 16, 1}, {kMusic}, {2, 1}, {1, 2}});

} // namespace

BENCHMARK_MAIN();
