// Measures BlockOversampler at every factor and common host rate and prints a
// Markdown table: delay at 1 kHz, passband deviation to 0.40 of the rate, the
// loudest image and alias from 0.60 of the rate up, and the cost per sample.
#include "platform/iplug/oversampler/block_oversampler.h"
#include "platform/iplug/oversampler/oversampler_measurement.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using namespace iplug::oversampler_measurement;

// Each factor is measured at each of these host rates.
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kPassbandTones = 200;
constexpr int kImageTones = 255;
constexpr int kAliasTones = 1000;

// Nanoseconds per host frame and channel for a stereo run with a copying callback.
double MeasureNanosecondsPerSample(int factorIndex)
{
  constexpr int kFrames = 512;
  // 4000 blocks of 512 frames make 2,048,000 frames per channel in each round.
  constexpr int kBlocks = 4000;
  iplug::BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(factorIndex);
  oversampler.ResetOversampler(kFrames);
  std::vector<double> left(kFrames, 0.25), right(kFrames, -0.25), outLeft(kFrames), outRight(kFrames);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  // The callback only copies, so the timing shows the oversampler's own up- and downsampling.
  const auto copy = [](double** in, double** out, int n) {
    std::copy(in[0], in[0] + n, out[0]);
    std::copy(in[1], in[1] + n, out[1]);
  };
  // The best of five rounds is kept, so a round slowed by other work is discarded.
  double best = 1e300;
  for (int round = 0; round < 5; ++round)
  {
    const auto start = std::chrono::steady_clock::now();
    for (int block = 0; block < kBlocks; ++block)
      oversampler.ProcessOversampled(inputs, outputs, kFrames, 2, 2, copy);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    // Divided by both channels and all frames. An elapsed 100 ms gives 1e8 / 4,096,000 ≈ 24.4 ns.
    best = std::min(best, elapsed.count() / (2.0 * kFrames * kBlocks));
  }
  return best;
}
} // namespace

int main()
{
  std::printf("| Factor | Rate (Hz) | Phase delay at 1 kHz | Group delay at 1 kHz | Passband deviation to 0.40 fs |"
              " Loudest image from 0.60 fs | Loudest alias from 0.60 fs | ns per sample |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  // Factor indices 1 to 4 are printed as powers of two (1 << index): 2x, 4x, 8x and 16x.
  for (int factorIndex = 1; factorIndex <= 4; ++factorIndex)
  {
    // The timing run takes no rate, so the cost is measured once per factor and repeated in each
    // rate's row.
    const double cost = MeasureNanosecondsPerSample(factorIndex);
    for (const double rate : kRates)
    {
      const LevelAtFrequency flatness = FurthestFromUnity(MeasurePassband(factorIndex, rate, 0.40, kPassbandTones));
      const LevelAtFrequency image = Loudest(MeasureImages(factorIndex, rate, 0.60, kImageTones));
      const LevelAtFrequency alias = Loudest(MeasureAliases(factorIndex, rate, 0.60, kAliasTones));
      // Each row holds the delays at 1 kHz, the passband level furthest from unity, and the
      // loudest image and alias with the frequencies where they were found.
      std::printf("| %dx | %.0f | %.3f | %.3f | %.2e dB | %.1f dB (tone %.0f Hz) | %.1f dB (at %.0f Hz) | %.1f |\n",
                  1 << factorIndex, rate, MeasurePhaseDelay(factorIndex, rate, 1000.0),
                  MeasureGroupDelay(factorIndex, rate, 1000.0), flatness.levelDb, image.levelDb, image.frequency,
                  alias.levelDb, alias.frequency, cost);
    }
  }
  // The stated latency is printed beside the table, so the measured delays can be compared with
  // it.
  std::printf("\nDelays in host samples (stated latency %d). Levels relative to a unit tone;"
              " ns per host frame and channel, stereo, 512-frame blocks, copying callback.\n",
              iplug::BlockOversampler::kOversampledLatency);
  return 0;
}
