#pragma once

// The kernels of vector_kernels.h as templates on the instruction set, included by one
// file per instruction set. Everything here has internal linkage, so no function built
// for a wider instruction set can stand in for a baseline one at link time.

#include "dsp/always_inline.h"
#include "dsp/circuit_chain_kernel.h"
#include "dsp/soft_knee_kernel.h"
#include "dsp/vector_kernels.h"
#include "dsp/vector_math.h"

namespace
{

template <class Arch>
void EstimateLevelsBlock(const double* values, double* levels, int count)
{
  ForEachBatchGroup<Arch>(values, levels, count, [](auto& group) TALVIK_ALWAYS_INLINE {
    for (auto& batch : group)
      batch = vector_math::EstimateLevelDb<Arch>(batch);
  });
}

template <class Arch>
void ExpBlock(const double* values, double* results, int count)
{
  ForEachBatchGroup<Arch>(values, results, count, [](auto& group) TALVIK_ALWAYS_INLINE {
    for (auto& batch : group)
      batch = vector_math::Exp<Arch>(batch);
  });
}

template <class Arch>
constexpr VectorKernels MakeVectorKernels()
{
  return {RunCircuit<Arch>, SoftKneeClipBlock<Arch>, EstimateLevelsBlock<Arch>, ExpBlock<Arch>};
}

} // namespace
