#pragma once

#include <array>

namespace iplug
{

// A delay of a few whole samples, applied in place. It pads the oversampler's
// filters out to their stated latency at the oversampled rate.
class ShortDelayLine
{
public:
  static constexpr int kMaxLength = 4;

  // Reconfiguring thread. Sets the length (clamped to 0..kMaxLength) and clears the stored samples.
  void Reset(int length);

  // Audio thread. Delays count samples in place, continuing from the previous call.
  void Process(double* samples, int count);

private:
  std::array<double, kMaxLength> stored{};
  int length = 0;
  int position = 0;
};

} // namespace iplug
