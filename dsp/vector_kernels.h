#pragma once

#include "dsp/circuit_chain.h"
#include "dsp/soft_knee_clipper.h"

// The pedal's block processing: the memoryless stages run along a buffer with the widest
// vectors the processor offers: a baseline x86-64 (SSE2) build and, behind a run-time check of the
// processor, AVX2 and AVX-512 builds of the same code. Every path gives the same result
// to the bit: the operations are the same, in the same order, without contraction.
enum class SimdPath
{
  kSse2 = 0,
  kAvx2 = 1,
  kAvx512 = 2,
};

struct VectorKernels
{
  // The chain of one or two channel models over their blocks, in place.
  void (*runCircuit)(CircuitRun& run);
  // SoftKneeClipper::Process: applies the clipper in place to `count` samples.
  void (*softKneeClip)(const SoftKneeCurve& curve, double* samples, int count);
  // The clippers' level estimate of each value, 20 log10(|x|) within about 0.01 dB.
  void (*estimateLevelsDb)(const double* values, double* levels, int count);
  // e^a of each value, within about one unit in the last place.
  void (*exp)(const double* values, double* results, int count);
};

// Any thread: the widest path this processor and its operating system run.
SimdPath WidestSimdPath();

// Any thread, lock-free: the path in use, the widest one unless UseSimdPath chose another.
SimdPath ActiveSimdPath();

// Any thread, lock-free: the path used from now on, held to what the processor runs
// (for comparisons of the paths in tests and benchmarks).
void UseSimdPath(SimdPath path);

// Any thread, lock-free.
const VectorKernels& ActiveVectorKernels();
const VectorKernels& VectorKernelsFor(SimdPath path);

// The builds of the kernels, each made in its own file for its instruction set.
const VectorKernels& Sse2VectorKernels();
const VectorKernels& Avx2VectorKernels();
const VectorKernels& Avx512VectorKernels();
