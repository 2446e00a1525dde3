#pragma once

#include "platform/iplug/oversampler/all_pass_branch.h"

#include <array>
#include <cstddef>

namespace iplug
{

// Halves the rate through a polyphase half-band, H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2,
// keeping the filter's odd output phase: output n is H's output at 2n + 1, made from
// the pair (2n, 2n + 1). That phase is one input sample earlier than the even one,
// so the delay is the half-band's group delay less one sample at the input rate.
template <std::size_t SectionCount>
class HalfBandDecimator
{
public:
  explicit constexpr HalfBandDecimator(const std::array<double, SectionCount>& coefficients)
    : firstBranch(TakeEveryOtherCoefficient<(SectionCount + 1) / 2>(coefficients, 0))
    , secondBranch(TakeEveryOtherCoefficient<SectionCount / 2>(coefficients, 1))
  {
  }

  // Reconfiguring thread.
  void Reset()
  {
    firstBranch.Reset();
    secondBranch.Reset();
  }

  // Audio thread. Reads 2 * outputCount samples. Output may be the input buffer itself: sample n is
  // written only after samples 2n and 2n + 1 have been read.
  void Process(const double* input, int outputCount, double* output)
  {
    auto first = firstBranch;
    auto second = secondBranch;
    for (int index = 0; index < outputCount; ++index)
    {
      const double evenSample = input[2 * index];
      const double oddSample = input[2 * index + 1];
      output[index] = 0.5 * (first.Tick(oddSample) + second.Tick(evenSample));
    }
    firstBranch = first;
    secondBranch = second;
  }

private:
  AllPassBranch<(SectionCount + 1) / 2> firstBranch;
  AllPassBranch<SectionCount / 2> secondBranch;
};

} // namespace iplug
