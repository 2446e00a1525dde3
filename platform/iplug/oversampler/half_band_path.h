#pragma once

namespace iplug
{

// Which build of the half-band stages runs: the baseline x86-64 (SSE2) stages, two
// channels in a register, or, behind a run-time check of the processor, the AVX2 stages
// (wide_half_band_stages.h), both branches of a stage in one register. Both give the same
// output to the bit. The oversampler keeps its own check: it is the framework's part and
// knows nothing of the pedal's vector paths.
enum class HalfBandPath
{
  kSse2 = 0,
  kAvx2 = 1,
};

// Any thread: the widest path this processor and its operating system run.
HalfBandPath WidestHalfBandPath();

// Any thread, lock-free: the path in use, the widest one unless UseHalfBandPath chose another.
HalfBandPath ActiveHalfBandPath();

// Any thread, lock-free: the path used from now on, held to what the processor runs
// (for comparisons of the paths in tests and benchmarks).
void UseHalfBandPath(HalfBandPath path);

} // namespace iplug
