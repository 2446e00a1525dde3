#pragma once

// SoftKneeClipper::Process along a buffer in vectors, as templates on the instruction
// set; included by each instruction set's kernel file, with internal linkage like it.
// One curve for the whole buffer, or two channels' curves alternating along the lanes
// for the chain's interleaved frames.

#include <array>
#include <cstddef>

#include "dsp/always_inline.h"
#include "dsp/interleaved_frames.h"
#include "dsp/soft_knee_clipper.h"
#include "dsp/soft_knee_gain.h"
#include "dsp/vector_math.h"

namespace
{

// Batches taken together through a kernel, so that their long dependency chains (the
// exponential's polynomial) overlap in the processor.
inline constexpr int kBatchesAtOnce = 4;

// Runs `kernel` on groups of kBatchesAtOnce batches of `count` values, then on the rest
// one batch at a time, the last padded with zeros. The kernel takes and gives an array of
// Batches batches.
template <class Arch, class Kernel>
TALVIK_ALWAYS_INLINE inline void ForEachBatchGroup(const double* in, double* out, int count, Kernel kernel)
{
  using D = vector_math::Doubles<Arch>;
  constexpr int kLanes = static_cast<int>(D::size);
  int i = 0;
  for (; i + kBatchesAtOnce * kLanes <= count; i += kBatchesAtOnce * kLanes)
  {
    std::array<D, kBatchesAtOnce> group;
    for (int k = 0; k < kBatchesAtOnce; ++k)
      group[k] = D::load_unaligned(in + i + k * kLanes);
    kernel(group);
    for (int k = 0; k < kBatchesAtOnce; ++k)
      group[k].store_unaligned(out + i + k * kLanes);
  }
  for (; i + kLanes <= count; i += kLanes)
  {
    std::array<D, 1> single{D::load_unaligned(in + i)};
    kernel(single);
    single[0].store_unaligned(out + i);
  }
  if (i < count)
  {
    alignas(64) double rest[kLanes] = {};
    for (int j = 0; j < count - i; ++j)
      rest[j] = in[i + j];
    std::array<D, 1> single{D::load_aligned(rest)};
    kernel(single);
    single[0].store_aligned(rest);
    for (int j = 0; j < count - i; ++j)
      out[i + j] = rest[j];
  }
}

// Two channels' curves alternating along the lanes, for the chain's interleaved frames.
template <class Arch>
struct SoftKneeLanes
{
  using D = vector_math::Doubles<Arch>;
  D thresholdPos, thresholdNeg, kneeLowPos, kneeHighPos, kneeLowNeg, kneeHighNeg, kneePos, kneeNeg, slope,
      inputOffset;

  TALVIK_ALWAYS_INLINE SoftKneeLanes(const SoftKneeCurve& even, const SoftKneeCurve& odd)
    : thresholdPos(Lanes(even.thresholdPos, odd.thresholdPos))
    , thresholdNeg(Lanes(even.thresholdNeg, odd.thresholdNeg))
    , kneeLowPos(Lanes(even.kneeLowPos, odd.kneeLowPos))
    , kneeHighPos(Lanes(even.kneeHighPos, odd.kneeHighPos))
    , kneeLowNeg(Lanes(even.kneeLowNeg, odd.kneeLowNeg))
    , kneeHighNeg(Lanes(even.kneeHighNeg, odd.kneeHighNeg))
    , kneePos(Lanes(even.kneePos, odd.kneePos))
    , kneeNeg(Lanes(even.kneeNeg, odd.kneeNeg))
    , slope(Lanes(even.slope, odd.slope))
    , inputOffset(Lanes(even.inputOffset, odd.inputOffset))
  {
  }

private:
  TALVIK_ALWAYS_INLINE static D Lanes(double even, double odd) { return Alternating<Arch>(even, odd); }
};

// SoftKneeClipper::Process of a group of batches, their exponentials side by side.
template <class Arch, class Curve, size_t kBatches>
TALVIK_ALWAYS_INLINE inline void SoftKneeClipGroup(const Curve& curve,
                                                   std::array<vector_math::Doubles<Arch>, kBatches>& group)
{
  using D = vector_math::Doubles<Arch>;
  auto gainsDb = group;
  bool allUnity = true;
  for (size_t k = 0; k < kBatches; ++k)
  {
    group[k] = group[k] - D(curve.inputOffset);
    gainsDb[k] = SoftKneeGainDb(curve, group[k], vector_math::EstimateLevelDb<Arch>(group[k]));
    allUnity = allUnity && xsimd::all(gainsDb[k] == D(0.0));
  }
  // Below the knee the gain is exactly 1; quiet stretches need no exponential.
  if (allUnity)
    return;
  for (size_t k = 0; k < kBatches; ++k)
    group[k] = group[k] * vector_math::Exp<Arch>(gainsDb[k] * D(kNepersPerDecibel));
}

template <class Arch>
void SoftKneeClipBlock(const SoftKneeCurve& curve, double* samples, int count)
{
  ForEachBatchGroup<Arch>(samples, samples, count, [&curve](auto& group) TALVIK_ALWAYS_INLINE {
    SoftKneeClipGroup<Arch>(curve, group);
  });
}

} // namespace
