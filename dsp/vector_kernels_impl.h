#pragma once

// The kernels of vector_kernels.h as templates on the instruction set, included by one
// file per instruction set. Everything here has internal linkage, so no function built
// for a wider instruction set can stand in for a baseline one at link time.

#include <cstddef>

#include "dsp/vector_kernels.h"
#include "dsp/vector_math.h"

namespace
{

// Runs `kernel` on every full batch of `count` values and once more on the rest, padded
// with zeros in a batch of its own.
template <class Arch, class Kernel>
void ForEachBatch(const double* in, double* out, int count, Kernel kernel)
{
  using D = vector_math::Doubles<Arch>;
  constexpr int kLanes = static_cast<int>(D::size);
  int i = 0;
  for (; i + kLanes <= count; i += kLanes)
    kernel(D::load_unaligned(in + i)).store_unaligned(out + i);
  if (i < count)
  {
    alignas(64) double rest[kLanes] = {};
    for (int j = 0; j < count - i; ++j)
      rest[j] = in[i + j];
    kernel(D::load_aligned(rest)).store_aligned(rest);
    for (int j = 0; j < count - i; ++j)
      out[i + j] = rest[j];
  }
}

// SoftKneeClipper::ComputeGain of each lane, with its comparisons and operations.
template <class Arch>
vector_math::Doubles<Arch> SoftKneeGain(const SoftKneeCurve& curve, const vector_math::Doubles<Arch>& x)
{
  using D = vector_math::Doubles<Arch>;
  const auto positive = x >= D(0.0);
  const D threshold = xsimd::select(positive, D(curve.thresholdPos), D(curve.thresholdNeg));
  const D knee = xsimd::select(positive, D(curve.kneePos), D(curve.kneeNeg));
  const D kneeLow = xsimd::select(positive, D(curve.kneeLowPos), D(curve.kneeLowNeg));
  const D kneeHigh = xsimd::select(positive, D(curve.kneeHighPos), D(curve.kneeHighNeg));
  const D level = vector_math::EstimateLevelDb<Arch>(x);

  const auto inKnee = (knee > D(0.0)) && (kneeLow < level) && (level < kneeHigh);
  const D kneeGainDb = D(-curve.slope) * (level - kneeLow) * (level - kneeLow) / (D(2.0) * knee);
  const D overGainDb = (threshold - level) * D(curve.slope);
  const D aboveGainDb = xsimd::select(overGainDb < D(0.0), overGainDb, D(0.0));
  const D gainDb = xsimd::select(inKnee, kneeGainDb, xsimd::select(level > threshold, aboveGainDb, D(0.0)));
  // Below the knee the gain is exactly 1; most quiet stretches need no exponential.
  if (xsimd::all(gainDb == D(0.0)))
    return D(1.0);
  return vector_math::Exp<Arch>(gainDb * D(0.1151292546497023));
}

template <class Arch>
void SoftKneeClipBlock(const SoftKneeCurve& curve, double* samples, int count)
{
  using D = vector_math::Doubles<Arch>;
  ForEachBatch<Arch>(samples, samples, count, [&curve](const D& sample) {
    const D x = sample - D(curve.inputOffset);
    return x * SoftKneeGain<Arch>(curve, x);
  });
}

template <class Arch>
void EstimateLevelsBlock(const double* values, double* levels, int count)
{
  ForEachBatch<Arch>(values, levels, count, vector_math::EstimateLevelDb<Arch>);
}

template <class Arch>
void ExpBlock(const double* values, double* results, int count)
{
  ForEachBatch<Arch>(values, results, count, vector_math::Exp<Arch>);
}

template <class Arch>
constexpr VectorKernels MakeVectorKernels()
{
  return {SoftKneeClipBlock<Arch>, EstimateLevelsBlock<Arch>, ExpBlock<Arch>};
}

} // namespace
