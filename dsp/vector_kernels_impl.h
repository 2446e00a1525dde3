#pragma once

// The kernels of vector_kernels.h as templates on the instruction set, included by one
// file per instruction set. Everything here has internal linkage, so no function built
// for a wider instruction set can stand in for a baseline one at link time.

#include <array>
#include <cstddef>

#include "dsp/interleaved_frames.h"
#include "dsp/vector_kernels.h"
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
TALVIK_VECTOR_INLINE void ForEachBatchGroup(const double* in, double* out, int count, Kernel kernel)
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

  TALVIK_VECTOR_INLINE SoftKneeLanes(const SoftKneeCurve& even, const SoftKneeCurve& odd)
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
  TALVIK_VECTOR_INLINE static D Lanes(double even, double odd) { return Alternating<Arch>(even, odd); }
};

// SoftKneeClipper::ComputeGain of each lane in dB, with its comparisons and operations;
// one curve (its values broadcast where used, as short blocks want) or a curve per lane.
template <class Arch, class Curve>
TALVIK_VECTOR_INLINE vector_math::Doubles<Arch> SoftKneeGainDb(const Curve& curve, const vector_math::Doubles<Arch>& x)
{
  using D = vector_math::Doubles<Arch>;
  const auto positive = x >= D(0.0);
  const D threshold = xsimd::select(positive, D(curve.thresholdPos), D(curve.thresholdNeg));
  const D knee = xsimd::select(positive, D(curve.kneePos), D(curve.kneeNeg));
  const D kneeLow = xsimd::select(positive, D(curve.kneeLowPos), D(curve.kneeLowNeg));
  const D kneeHigh = xsimd::select(positive, D(curve.kneeHighPos), D(curve.kneeHighNeg));
  const D level = vector_math::EstimateLevelDb<Arch>(x);

  const auto inKnee = (knee > D(0.0)) && (kneeLow < level) && (level < kneeHigh);
  // Negation is exact: the same bits as the scalar -slope.
  const D kneeGainDb = -D(curve.slope) * (level - kneeLow) * (level - kneeLow) / (D(2.0) * knee);
  const D overGainDb = (threshold - level) * D(curve.slope);
  const D aboveGainDb = xsimd::select(overGainDb < D(0.0), overGainDb, D(0.0));
  return xsimd::select(inKnee, kneeGainDb, xsimd::select(level > threshold, aboveGainDb, D(0.0)));
}

// SoftKneeClipper::Process of a group of batches, their exponentials side by side.
template <class Arch, class Curve, size_t kBatches>
TALVIK_VECTOR_INLINE void SoftKneeClipGroup(const Curve& curve, std::array<vector_math::Doubles<Arch>, kBatches>& group)
{
  using D = vector_math::Doubles<Arch>;
  auto gainsDb = group;
  bool allUnity = true;
  for (size_t k = 0; k < kBatches; ++k)
  {
    group[k] = group[k] - D(curve.inputOffset);
    gainsDb[k] = SoftKneeGainDb<Arch, Curve>(curve, group[k]);
    allUnity = allUnity && xsimd::all(gainsDb[k] == D(0.0));
  }
  // Below the knee the gain is exactly 1; quiet stretches need no exponential.
  if (allUnity)
    return;
  for (size_t k = 0; k < kBatches; ++k)
    group[k] = group[k] * vector_math::Exp<Arch>(gainsDb[k] * D(0.1151292546497023));
}

template <class Arch>
void SoftKneeClipBlock(const SoftKneeCurve& curve, double* samples, int count)
{
  ForEachBatchGroup<Arch>(samples, samples, count, [&curve](auto& group) __attribute__((always_inline)) {
    SoftKneeClipGroup<Arch>(curve, group);
  });
}

template <class Arch>
void EstimateLevelsBlock(const double* values, double* levels, int count)
{
  ForEachBatchGroup<Arch>(values, levels, count, [](auto& group) __attribute__((always_inline)) {
    for (auto& batch : group)
      batch = vector_math::EstimateLevelDb<Arch>(batch);
  });
}

template <class Arch>
void ExpBlock(const double* values, double* results, int count)
{
  ForEachBatchGroup<Arch>(values, results, count, [](auto& group) __attribute__((always_inline)) {
    for (auto& batch : group)
      batch = vector_math::Exp<Arch>(batch);
  });
}

} // namespace

#include "dsp/circuit_chain_kernel.h"

namespace
{

template <class Arch>
constexpr VectorKernels MakeVectorKernels()
{
  return {RunCircuit<Arch>, SoftKneeClipBlock<Arch>, EstimateLevelsBlock<Arch>, ExpBlock<Arch>};
}

} // namespace
