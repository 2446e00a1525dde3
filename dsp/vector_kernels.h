#pragma once

#include "dsp/circuit_chain.h"
#include "dsp/soft_knee_clipper.h"

// The pedal's block processing in vectors: the whole chain of one or two channel models
// over a run of frames, and the clippers' units along a buffer. Built for the baseline
// x86-64 (SSE2) and, behind a run-time check of the processor, for AVX2 and AVX-512 from
// the same templates. Every path gives the same result to the bit: the operations are the
// same, in the same order, without contraction.
enum class SimdPath
{
  kSse2 = 0,
  kAvx2 = 1,
  kAvx512 = 2,
};

// How the wider paths run the chain over a run of frames: by the run's length (the
// product's choice, see circuit_chain_kernel.h), or one design always, for comparisons of
// the designs in tests and benchmarks. The baseline path always takes the fused loops.
enum class ChainDesign
{
  kByRunLength = 0,
  kFusedLoops = 1,
  kChunkPipeline = 2,
};

struct VectorKernels
{
  // The chain of one or two channel models over their blocks: in place, or with a mix's
  // outputs into those (the blocks are then left with no defined content).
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

// Any thread, lock-free: the design in use, and the design used from now on.
ChainDesign ActiveChainDesign();
void UseChainDesign(ChainDesign design);

// Any thread, lock-free.
const VectorKernels& ActiveVectorKernels();
const VectorKernels& VectorKernelsFor(SimdPath path);

// The builds of the kernels, each made in its own file for its instruction set.
const VectorKernels& Sse2VectorKernels();
const VectorKernels& Avx2VectorKernels();
const VectorKernels& Avx512VectorKernels();
