// Two threads change one parameter at once, as host automation and the page do, while a
// third renders. Real threads; run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "tests/plugin/recording_plugin.h"

namespace
{

using talvik::testing::HostedPlugin;

struct RoutedParameter
{
  const char* name;
  int index;
  // Two plain values the threads set at once.
  double first;
  double second;
  // Whether the audio path holds what the parameter's stored value means.
  std::function<bool(const HostedPlugin&)> agrees;
};

bool ChannelsAgree(const HostedPlugin& plugin, const std::function<bool(const CircuitSettings&)>& agrees)
{
  return agrees(plugin.GetCircuitChannel(0).Settings()) && agrees(plugin.GetCircuitChannel(1).Settings());
}

double Normalized(const HostedPlugin& plugin, int index)
{
  return plugin.GetParam(index)->GetNormalized();
}

bool On(const HostedPlugin& plugin, int index)
{
  return plugin.GetParam(index)->Value() >= 0.5;
}

const std::vector<RoutedParameter>& RoutedParameters()
{
  static const std::vector<RoutedParameter> parameters = {
    {"Input", kParamInput, -12.0, 9.0,
     [](const HostedPlugin& p) {
       return p.InputGain() == std::exp(p.GetParam(kParamInput)->Value() * 0.1151292546497);
     }},
    {"Tone", kParamTone, 0.2, 0.9,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) { return s.toneAmount == Normalized(p, kParamTone); });
     }},
    {"Level", kParamLevel, 0.1, 0.6,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) { return s.levelAmount == Normalized(p, kParamLevel); });
     }},
    {"Dist", kParamDist, 0.3, 1.0,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) { return s.distAmount == Normalized(p, kParamDist); });
     }},
    {"Analog Emulation", kParamAnalogEmulation, 0.0, 1.0,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) {
         return s.analogEmulation == On(p, kParamAnalogEmulation);
       });
     }},
    {"Analog Hiss", kParamAnalogHiss, 0.0, 1.0,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) { return s.analogHiss == On(p, kParamAnalogHiss); });
     }},
    {"Mod Type", kParamModType, 1.0, 2.0,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) {
         return s.modType == static_cast<int>(p.GetParam(kParamModType)->Value());
       });
     }},
    {"Less shrill", kParamLessShrill, 0.0, 1.0,
     [](const HostedPlugin& p) {
       return ChannelsAgree(p, [&](const CircuitSettings& s) { return s.lessShrill == On(p, kParamLessShrill); });
     }},
    {"Bypass", kParamBypass, 0.0, 1.0, [](const HostedPlugin& p) { return p.IsBypassed() == On(p, kParamBypass); }},
    {"Dry / Wet", kParamDryWet, 30.0, 70.0,
     [](const HostedPlugin& p) { return p.DryWet() == Normalized(p, kParamDryWet); }},
  };
  return parameters;
}

TEST(ParameterRoutingConcurrencyTest, TheLastChangeReachesBothChannelModelsWhateverTheInterleaving)
{
  constexpr int kRounds = 1000;
  HostedPlugin plugin;
  plugin.SetSampleRate(48000);
  plugin.SetBlockSize(32);

  std::atomic<bool> rendering{true};
  std::thread renderer([&] {
    std::vector<double> left(32, 0.1), right(32, -0.1);
    double* channels[] = {left.data(), right.data()};
    while (rendering)
    {
      plugin.ProcessBlock(channels, channels, 32);
      // As a host's audio thread does between blocks, so that the changers get the cores.
      std::this_thread::yield();
    }
  });

  for (const RoutedParameter& parameter : RoutedParameters())
  {
    SCOPED_TRACE(parameter.name);
    // Each round: both threads start together, each stores its value and routes it.
    std::barrier round(3);
    auto change = [&](bool first) {
      for (int n = 0; n < kRounds; ++n)
      {
        round.arrive_and_wait();
        const bool swapped = (n % 2) != 0;
        plugin.GetParam(parameter.index)->Set(first != swapped ? parameter.first : parameter.second);
        plugin.HandleParameterChange(parameter.index, first ? iplug::EParamSource::kHost : iplug::EParamSource::kPage,
                                     -1);
        round.arrive_and_wait();
      }
    };
    std::thread automation(change, true);
    std::thread page(change, false);
    int disagreements = 0;
    for (int n = 0; n < kRounds; ++n)
    {
      round.arrive_and_wait();
      round.arrive_and_wait();
      if (!parameter.agrees(plugin))
        ++disagreements;
    }
    automation.join();
    page.join();
    EXPECT_EQ(disagreements, 0);
  }

  rendering = false;
  renderer.join();
  // A bypassed block leaves the pedal alone, and the Bypass row may end either way (on a
  // busy machine the renderer can see it on through the rows after it).
  plugin.GetParam(kParamBypass)->Set(0.0);
  plugin.HandleParameterChange(kParamBypass, iplug::EParamSource::kHost, -1);
  // The next block takes up exactly the settings both channel models hold.
  std::vector<double> left(32, 0.1), right(32, -0.1);
  double* channels[] = {left.data(), right.data()};
  plugin.ProcessBlock(channels, channels, 32);
  for (int channel = 0; channel < 2; ++channel)
    EXPECT_EQ(plugin.GetCircuitChannel(channel).SettingsInForce(), plugin.GetCircuitChannel(channel).Settings());
}

} // namespace
