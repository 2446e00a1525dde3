/*
 * Runs a CircuitChannel, the shared hiss generator and OstrelVU across threads at once. In the
 * first test an audio thread processes blocks while two threads call every setter; afterwards the
 * output must have stayed finite, and the last stored settings and their designed coefficients
 * must be the ones in force. In the second, four threads each reserve runs of hiss, and their
 * draws, once sorted, must equal one reservation of the same total after the same reseed. In the
 * third, a reader polls the meter's level while the audio thread measures.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/circuit_channel.h"
#include "dsp/hiss_generator.h"
#include "dsp/ostrel_vu.h"
#include "tests/dsp/signal_test_support.h"

namespace
{

// Calls every setter with a changing mix of values, as automation and the page would.
void ChangeEverySetting(CircuitChannel& channel, int rounds, int seed)
{
  static constexpr int kRates[] = {22050, 32000, 44100, 96000, 705600};
  for (int round = 0; round < rounds; ++round)
  {
    // Round and seed mix so threads with seeds 0 and 3 store different values: round 2 with seed 3
    // gives step 17, amount 0.17, rate 44100 and mod type 1.
    const int step = round * 7 + seed;
    const double amount = (step % 101) / 100.0;
    channel.SetSampleRate(kRates[step % 5]);
    // step % 4 also yields 3, a mod type with no named constant.
    channel.SetModType(step % 4);
    channel.SetDist(amount);
    channel.SetTone(1.0 - amount);
    channel.SetLevel(amount);
    channel.SetAnalogEmulation(step % 2 == 0);
    channel.SetAnalogHiss(step % 3 == 0);
    channel.SetLessShrill(step % 5 < 2);
  }
}

TEST(CircuitChannelConcurrencyTest, ProcessingStaysFiniteWhileTwoThreadsChangeEverySetting)
{
  CircuitChannel channel;
  const std::vector<double> input = signal_test::Sine(997.0, 0.9, 44100, 64);
  std::atomic<int> settersRunning{2};
  std::atomic<bool> allFinite{true};

  std::thread audio([&] {
    std::vector<double> block(input.size());
    // Goes on until both setters are done, then one more block to take up their last values.
    bool lastBlock = false;
    while (!lastBlock)
    {
      // The flag is read before the block is processed, so the block after both setters finish
      // still runs and takes up their final values.
      lastBlock = settersRunning.load() == 0;
      block = input;
      channel.Process(block.data(), static_cast<int>(block.size()));
      if (!std::all_of(block.begin(), block.end(), [](double s) { return std::isfinite(s); }))
      {
        allFinite = false;
      }
    }
  });
  std::vector<std::thread> setters;
  for (int seed : {0, 3})
  {
    setters.emplace_back([&, seed] {
      ChangeEverySetting(channel, 20000, seed);
      // Decremented only after all 20000 rounds, so zero means both setters are done.
      --settersRunning;
    });
  }
  for (std::thread& setter : setters)
  {
    setter.join();
  }
  audio.join();

  EXPECT_TRUE(allFinite);
  // The last values stored are the ones in force.
  EXPECT_EQ(channel.SettingsInForce(), channel.Settings());
  EXPECT_EQ(channel.CoefficientsInForce(), DesignCircuitCoefficients(channel.Settings()));
}

TEST(HissGeneratorConcurrencyTest, ThreadsReserveDisjointRunsOfOneSequence)
{
  constexpr int kThreads = 4;
  constexpr int kBlocks = 500;
  constexpr int kBlockSize = 64;
  HissGenerator::Reseed(2024);
  std::vector<std::vector<float>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
  {
    threads.emplace_back([&drawn, t] {
      for (int block = 0; block < kBlocks; ++block)
      {
        // Each Reserve takes a run of 64 draws, 128000 in all; sorting both sides removes the
        // arbitrary order of the threads' runs, so equality means no draw was repeated or lost.
        HissDraws draws = HissGenerator::Reserve(kBlockSize);
        for (int i = 0; i < kBlockSize; ++i)
        {
          drawn[static_cast<size_t>(t)].push_back(draws.Next());
        }
      }
    });
  }
  for (std::thread& thread : threads)
  {
    thread.join();
  }

  std::vector<float> all;
  for (const std::vector<float>& values : drawn)
  {
    all.insert(all.end(), values.begin(), values.end());
  }
  HissGenerator::Reseed(2024);
  HissDraws single = HissGenerator::Reserve(kThreads * kBlocks * kBlockSize);
  std::vector<float> expected;
  for (size_t i = 0; i < all.size(); ++i)
  {
    expected.push_back(single.Next());
  }
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

TEST(OstrelVUConcurrencyTest, LevelIsReadWholeWhileTheAudioThreadMeasures)
{
  OstrelVU meter;
  meter.SetSampleRate(44100);
  meter.Reset();
  std::atomic<bool> measuring{true};
  std::thread audio([&] {
    std::vector<double> left = signal_test::Sine(1000.0, 0.5, 44100, 128);
    std::vector<double> right = left;
    double* channels[] = {left.data(), right.data()};
    for (int block = 0; block < 5000; ++block)
    {
      meter.Process(channels, 128);
    }
    measuring = false;
  });
  bool sawOnlyPlausibleLevels = true;
  while (measuring.load())
  {
    const double level = meter.GetLevel();
    // A level passes if it is exactly -120.0 or lies strictly between -200 and 20.
    sawOnlyPlausibleLevels = sawOnlyPlausibleLevels && (level == -120.0 || (level > -200.0 && level < 20.0));
  }
  audio.join();
  EXPECT_TRUE(sawOnlyPlausibleLevels);
}

} // namespace
