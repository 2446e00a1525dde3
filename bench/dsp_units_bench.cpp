#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "dsp/circuit_channel.h"
#include "dsp/ostrel_vu.h"
#include "dsp/soft_knee_clipper.h"

namespace
{

constexpr int kBlockSize = 512;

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
  state.counters["per_sample"] = benchmark::Counter(static_cast<double>(kBlockSize),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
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
    block = input;
    channel.Process(block.data(), kBlockSize);
    benchmark::DoNotOptimize(block.data());
  }
  ReportPerSample(state);
}
BENCHMARK(CircuitChannelProcess)
    ->ArgNames({"mod_type", "emulation"})
    ->ArgsProduct({{kModTypeStandard, kModTypeUltra, kModTypeVavezaZor}, {1, 0}});

void SoftKneeClipperProcess(benchmark::State& state)
{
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
}
BENCHMARK(SoftKneeClipperProcess);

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
    benchmark::DoNotOptimize(meter.Detect(channels, kBlockSize));
  }
  ReportPerSample(state);
}
BENCHMARK(OstrelVUDetect)->ArgName("channels")->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
