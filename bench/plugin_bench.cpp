// The whole plug-in's cost per host sample and channel, at every oversampling choice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/plugin/recording_plugin.h"
#include "tests/support/temporary_data_home.h"

namespace
{

void ProcessBlockAtChoice(benchmark::State& state)
{
  talvik::testing::TemporaryDataHome dataHome;
  talvik::testing::HostedPlugin plugin;
  constexpr int kBlock = 512;
  constexpr int kChannels = 2;
  plugin.SetSampleRate(48000);
  plugin.SetBlockSize(kBlock);
  plugin.GetParam(kParamOversampling)->Set(static_cast<double>(state.range(0)));
  plugin.GetParam(kParamDist)->Set(0.7);
  for (int i = 0; i < kParameterCount; ++i)
    plugin.HandleParameterChange(i, iplug::EParamSource::kHost, -1);

  std::vector<std::vector<double>> in(kChannels, std::vector<double>(kBlock));
  std::vector<std::vector<double>> out = in;
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  int block = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kBlock; ++i)
        in[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          0.5 * std::sin(2.0 * std::numbers::pi * 110.0 * (block * kBlock + i) / 48000.0);
    ++block;
    state.ResumeTiming();
    plugin.ProcessBlock(inputs, outputs, kBlock);
    benchmark::DoNotOptimize(out[0].data());
  }
  // Per host sample and channel.
  state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
  state.counters["ns_per_sample_per_channel"] = benchmark::Counter(
    static_cast<double>(state.iterations() * kBlock * kChannels),
    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(plugin.GetParam(kParamOversampling)->GetDisplayText(static_cast<double>(state.range(0))) +
                 " at 48 kHz, blocks of 512");
}

BENCHMARK(ProcessBlockAtChoice)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
