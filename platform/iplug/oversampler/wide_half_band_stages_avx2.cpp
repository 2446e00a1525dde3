// Built with -mavx2 (see CMakeLists.txt). Everything but the two entry points has internal
// linkage and nothing else is included, so no function built for AVX2 can stand in for a
// baseline one at link time.
#include "platform/iplug/oversampler/wide_half_band_stages.h"

#include <immintrin.h>

namespace iplug::wide_half_bands
{
namespace
{

// The two halves of a register, one per branch. FirstHigh puts the first branch (A0) in the
// upper half: the decimator's pair of frames, even then odd, meets its branches that way.
template <bool FirstHigh>
struct BranchHalves
{
  static __m128d First(__m256d both) { return FirstHigh ? _mm256_extractf128_pd(both, 1) : _mm256_castpd256_pd128(both); }
  static __m128d Second(__m256d both) { return FirstHigh ? _mm256_castpd256_pd128(both) : _mm256_extractf128_pd(both, 1); }
  static __m256d WithFirst(__m256d both, __m128d first)
  {
    return FirstHigh ? _mm256_insertf128_pd(both, first, 1) : _mm256_insertf128_pd(both, first, 0);
  }
  static __m256d Join(__m128d first, __m128d second)
  {
    return FirstHigh ? _mm256_insertf128_pd(_mm256_castpd128_pd256(second), first, 1)
                     : _mm256_insertf128_pd(_mm256_castpd128_pd256(first), second, 1);
  }
};

// Both all-pass branches of a stage, their common sections in four lanes. The first branch
// has one section more when the stage's count is odd; that section runs in two lanes (a
// section with coefficient 0 would be a delay, not a pass-through, so nothing is padded).
template <int SectionCount, bool FirstHigh>
class BranchPair
{
public:
  static constexpr int kCommon = SectionCount / 2;
  static constexpr bool kFirstHasExtra = SectionCount % 2 == 1;
  using Halves = BranchHalves<FirstHigh>;

  explicit BranchPair(const StageState& stage)
  {
    for (int section = 0; section < kCommon; ++section)
      coefficients[section] = Halves::Join(_mm_set1_pd(stage.firstCoefficients[section]),
                                           _mm_set1_pd(stage.secondCoefficients[section]));
    for (int section = 0; section <= kCommon; ++section)
      pastValues[section] = Halves::Join(_mm_loadu_pd(stage.firstPastValues + 2 * section),
                                         _mm_loadu_pd(stage.secondPastValues + 2 * section));
    if constexpr (kFirstHasExtra)
    {
      extraCoefficient = _mm_set1_pd(stage.firstCoefficients[kCommon]);
      extraPastValue = _mm_loadu_pd(stage.firstPastValues + 2 * (kCommon + 1));
    }
  }

  void StoreTo(const StageState& stage) const
  {
    for (int section = 0; section <= kCommon; ++section)
    {
      _mm_storeu_pd(stage.firstPastValues + 2 * section, Halves::First(pastValues[section]));
      _mm_storeu_pd(stage.secondPastValues + 2 * section, Halves::Second(pastValues[section]));
    }
    if constexpr (kFirstHasExtra)
      _mm_storeu_pd(stage.firstPastValues + 2 * (kCommon + 1), extraPastValue);
  }

  // AllPassBranch::Tick of both branches, each on its half of input; each half of the
  // result is its branch's output.
  __m256d Tick(__m256d input)
  {
    for (int section = 0; section < kCommon; ++section)
    {
      const __m256d coefficient = coefficients[section];
      const __m256d output = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(coefficient, input), pastValues[section]),
                                           _mm256_mul_pd(coefficient, pastValues[section + 1]));
      pastValues[section] = input;
      input = output;
    }
    if constexpr (kFirstHasExtra)
    {
      const __m128d firstInput = Halves::First(input);
      const __m128d firstPast = Halves::First(pastValues[kCommon]);
      pastValues[kCommon] = input;
      const __m128d output = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(extraCoefficient, firstInput), firstPast),
                                        _mm_mul_pd(extraCoefficient, extraPastValue));
      extraPastValue = output;
      return Halves::WithFirst(input, output);
    }
    else
    {
      pastValues[kCommon] = input;
      return input;
    }
  }

private:
  __m256d coefficients[kCommon];
  __m256d pastValues[kCommon + 1];
  __m128d extraCoefficient;
  __m128d extraPastValue;
};

// Frames 2 * index and 2 * index + 1, the even one in the low half.
__m256d LoadFramePair(const Frames& frames, int index)
{
  if (frames.interleaved)
    return _mm256_loadu_pd(frames.first + 4 * index);
  const __m128d first = _mm_loadu_pd(frames.first + 2 * index);
  const __m128d second = _mm_loadu_pd(frames.second + 2 * index);
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpacklo_pd(first, second)),
                              _mm_unpackhi_pd(first, second), 1);
}

void StoreFrame(const Frames& frames, int index, __m128d frame)
{
  if (frames.interleaved)
  {
    _mm_storeu_pd(frames.first + 2 * index, frame);
    return;
  }
  _mm_storel_pd(frames.first + index, frame);
  if (frames.stereo)
    _mm_storeh_pd(frames.second + index, frame);
}

// In mono the second lane repeats the first channel.
Frames WithSecondLane(Frames frames)
{
  if (!frames.interleaved && !frames.stereo)
    frames.second = frames.first;
  return frames;
}

// Each input frame feeds both branches; A0's output is the first output frame, A1's the second.
template <int SectionCount, bool InterleavedInput, bool InterleavedOutput>
void InterpolateFrames(const StageState& stage, const Frames& input, int inputCount, const Frames& output)
{
  using Branches = BranchPair<SectionCount, false>;
  Branches branches(stage);
  for (int index = 0; index < inputCount; ++index)
  {
    __m256d both;
    if constexpr (InterleavedInput)
      both = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(input.first + 2 * index));
    else
    {
      const __m128d frame = _mm_loadh_pd(_mm_load_sd(input.first + index), input.second + index);
      both = _mm256_insertf128_pd(_mm256_castpd128_pd256(frame), frame, 1);
    }
    const __m256d outputs = branches.Tick(both);
    if constexpr (InterleavedOutput)
      _mm256_storeu_pd(output.first + 4 * index, outputs);
    else
    {
      const __m128d first = Branches::Halves::First(outputs);
      const __m128d second = Branches::Halves::Second(outputs);
      _mm_storeu_pd(output.first + 2 * index, _mm_unpacklo_pd(first, second));
      if (output.stereo)
        _mm_storeu_pd(output.second + 2 * index, _mm_unpackhi_pd(first, second));
    }
  }
  branches.StoreTo(stage);
}

// A0 takes the odd frame of each pair, A1 the even one; the output is half their sum.
template <int SectionCount, bool InterleavedInput, bool InterleavedOutput>
void DecimateFrames(const StageState& stage, const Frames& input, int outputCount, const Frames& output)
{
  using Branches = BranchPair<SectionCount, true>;
  Branches branches(stage);
  const __m128d half = _mm_set1_pd(0.5);
  for (int index = 0; index < outputCount; ++index)
  {
    const __m256d pair = InterleavedInput ? _mm256_loadu_pd(input.first + 4 * index) : LoadFramePair(input, index);
    const __m256d outputs = branches.Tick(pair);
    const __m128d frame = _mm_mul_pd(half, _mm_add_pd(Branches::Halves::First(outputs), Branches::Halves::Second(outputs)));
    if constexpr (InterleavedOutput)
      _mm_storeu_pd(output.first + 2 * index, frame);
    else
      StoreFrame(output, index, frame);
  }
  branches.StoreTo(stage);
}

template <int Value>
struct SectionCountTag
{
  static constexpr int kValue = Value;
};

template <bool Value>
struct InterleavedTag
{
  static constexpr bool kValue = Value;
};

// Calls run(sections, interleavedInput, interleavedOutput) with tags of the stage's section
// count and of the two buffers' layouts, so that every combination is a loop of its own.
template <class Run>
void WithStageShape(int sectionCount, const Frames& input, const Frames& output, const Run& run)
{
  const auto withLayouts = [&](auto sections) {
    if (input.interleaved && output.interleaved)
      run(sections, InterleavedTag<true>{}, InterleavedTag<true>{});
    else if (input.interleaved)
      run(sections, InterleavedTag<true>{}, InterleavedTag<false>{});
    else if (output.interleaved)
      run(sections, InterleavedTag<false>{}, InterleavedTag<true>{});
    else
      run(sections, InterleavedTag<false>{}, InterleavedTag<false>{});
  };
  switch (sectionCount)
  {
  case 7:
    return withLayouts(SectionCountTag<7>{});
  case 5:
    return withLayouts(SectionCountTag<5>{});
  case 3:
    return withLayouts(SectionCountTag<3>{});
  case 2:
    return withLayouts(SectionCountTag<2>{});
  default:
    return;
  }
}

} // namespace

void Interpolate(int sectionCount, const StageState& stage, const Frames& input, int inputCount, const Frames& output)
{
  const Frames source = WithSecondLane(input);
  WithStageShape(sectionCount, source, output, [&](auto sections, auto interleavedInput, auto interleavedOutput) {
    InterpolateFrames<decltype(sections)::kValue, decltype(interleavedInput)::kValue,
                      decltype(interleavedOutput)::kValue>(stage, source, inputCount, output);
  });
}

void Decimate(int sectionCount, const StageState& stage, const Frames& input, int outputCount, const Frames& output)
{
  const Frames source = WithSecondLane(input);
  WithStageShape(sectionCount, source, output, [&](auto sections, auto interleavedInput, auto interleavedOutput) {
    DecimateFrames<decltype(sections)::kValue, decltype(interleavedInput)::kValue,
                   decltype(interleavedOutput)::kValue>(stage, source, outputCount, output);
  });
}

} // namespace iplug::wide_half_bands
