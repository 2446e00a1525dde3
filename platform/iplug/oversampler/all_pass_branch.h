#pragma once

#include <array>
#include <cstddef>

#include "platform/iplug/oversampler/stereo_sample.h"

namespace iplug
{

// A chain of first-order all-pass sections, (c + z^-1) / (1 + c z^-1), at the
// rate of one polyphase branch of a half-band stage, for two channels in the lanes of
// a StereoSample. Stable for 0 <= c < 1.
// Neighbouring sections share a state: one section's past output is the next one's past input.
template <std::size_t SectionCount>
class AllPassBranch
{
public:
  explicit constexpr AllPassBranch(const std::array<double, SectionCount>& sectionCoefficients)
    : coefficients(sectionCoefficients)
  {
    pastValues.fill(StereoSample(0.0));
  }

  // Reconfiguring thread.
  void Reset() { pastValues.fill(StereoSample(0.0)); }

  // Audio thread: one channel's lane back to silence; the state folded into marks
  // (FoldNonFinite).
  void ClearLane(int lane)
  {
    for (StereoSample& value : pastValues)
      value = WithLaneCleared(value, lane);
  }
  StereoSample FoldNonFiniteState(StereoSample marks) const
  {
    for (const StereoSample& value : pastValues)
      marks = FoldNonFinite(marks, value);
    return marks;
  }

  // Audio thread. Callers copy the branch into a local for a block's loop so its state stays in registers.
  StereoSample Tick(StereoSample input)
  {
    for (std::size_t section = 0; section < SectionCount; ++section)
    {
      // Grouped so that only one multiply and one subtract wait on the section's past output.
      const StereoSample coefficient(coefficients[section]);
      const StereoSample output = (coefficient * input + pastValues[section]) - coefficient * pastValues[section + 1];
      pastValues[section] = input;
      input = output;
    }
    pastValues[SectionCount] = input;
    return input;
  }

  // For the wide stages (wide_half_band_stages.h): the coefficients, and the past values
  // with each one's two lanes side by side.
  const double* Coefficients() const { return coefficients.data(); }
  double* PastValues() { return reinterpret_cast<double*>(pastValues.data()); }

private:
  std::array<double, SectionCount> coefficients;
  std::array<StereoSample, SectionCount + 1> pastValues;
};

// Splits a half-band's ascending coefficients between its two branches:
// the first branch takes the even positions, the second the odd ones.
template <std::size_t BranchSize, std::size_t SectionCount>
constexpr std::array<double, BranchSize> TakeEveryOtherCoefficient(const std::array<double, SectionCount>& all,
                                                                    std::size_t first)
{
  std::array<double, BranchSize> branch{};
  for (std::size_t index = 0; index < BranchSize; ++index)
    branch[index] = all[first + 2 * index];
  return branch;
}

} // namespace iplug
