/*
 * Chooses which instruction-set build of the vector kernels runs. The widest path is detected
 * once. The active path and chain design sit in relaxed atomics that any thread may read or
 * change, and every requested path is held to the widest.
 */
#include "dsp/vector_kernels.h"

#include <algorithm>
#include <atomic>

namespace
{

SimdPath DetectWidestSimdPath()
{
  // The compiler's processor check also asks the operating system whether it saves the
  // wide registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f"))
    return SimdPath::kAvx512;
  if (__builtin_cpu_supports("avx2"))
    return SimdPath::kAvx2;
  return SimdPath::kSse2;
}

std::atomic<SimdPath>& ChosenPath()
{
  // Made on first use, so the detection runs before the first read.
  static std::atomic<SimdPath> chosen{WidestSimdPath()};
  return chosen;
}

std::atomic<ChainDesign> chosenDesign{ChainDesign::kByRunLength};

} // namespace

ChainDesign ActiveChainDesign()
{
  return chosenDesign.load(std::memory_order_relaxed);
}

void UseChainDesign(ChainDesign design)
{
  chosenDesign.store(design, std::memory_order_relaxed);
}

SimdPath WidestSimdPath()
{
  static const SimdPath widest = DetectWidestSimdPath();
  return widest;
}

SimdPath ActiveSimdPath()
{
  return ChosenPath().load(std::memory_order_relaxed);
}

void UseSimdPath(SimdPath path)
{
  // SimdPath values grow with width, so min clamps: asking for kAvx512 on an AVX2 processor stores
  // kAvx2.
  ChosenPath().store(std::min(path, WidestSimdPath()), std::memory_order_relaxed);
}

const VectorKernels& VectorKernelsFor(SimdPath path)
{
  switch (std::min(path, WidestSimdPath()))
  {
  case SimdPath::kAvx512:
    return Avx512VectorKernels();
  case SimdPath::kAvx2:
    return Avx2VectorKernels();
  case SimdPath::kSse2:
    break;
  }
  return Sse2VectorKernels();
}

const VectorKernels& ActiveVectorKernels()
{
  return VectorKernelsFor(ActiveSimdPath());
}
