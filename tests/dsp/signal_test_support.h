#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace signal_test
{

inline std::vector<double> Sine(double frequencyHz, double peak, int sampleRate, int length)
{
  std::vector<double> samples(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i)
  {
    samples[static_cast<size_t>(i)] = peak * std::sin(2.0 * std::numbers::pi * frequencyHz * i / sampleRate);
  }
  return samples;
}

// RMS level in dB of the second half, where filters have settled.
inline double SettledLevelDb(std::span<const double> samples)
{
  const std::span<const double> settled = samples.subspan(samples.size() / 2);
  double sum = 0.0;
  for (double s : settled)
  {
    sum += s * s;
  }
  return 10.0 * std::log10(sum / static_cast<double>(settled.size()));
}

// Leaves the samples as CSV in the test's temporary folder when the test has failed, so
// the signal can be looked at; prints the path.
inline void KeepSignalIfFailed(const std::string& name, std::span<const double> samples)
{
  if (!::testing::Test::HasFailure())
  {
    return;
  }
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / (name + ".csv");
  std::ofstream file(path);
  file.precision(17);
  for (double s : samples)
  {
    file << s << '\n';
  }
  std::cout << "Signal kept in " << path.string() << '\n';
}

} // namespace signal_test
