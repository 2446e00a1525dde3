#pragma once

// The half-band stages with both polyphase branches of a stage side by side in one
// 256-bit register (AVX2), each lane computing what its lane of the two-channel stages
// computes, in the same order: the same output to the bit. Built in its own file for its
// instruction set; call it only where ActiveHalfBandPath() is HalfBandPath::kAvx2.
namespace iplug::wide_half_bands
{

// Stage calls of fewer ticks run the two-lane stages: gathering both branches into the
// wide registers and back costs more than the wide ticks save (blocks of a few host frames).
inline constexpr int kShortestWideRun = 8;

// A stage's coefficients and past values as the two-channel stages keep them: the first
// branch (A0) takes the even-numbered coefficients, the second (A1) the odd ones; each past
// value holds the two channels side by side.
struct StageState
{
  const double* firstCoefficients;
  const double* secondCoefficients;
  double* firstPastValues;
  double* secondPastValues;
};

// Where a stage reads or writes frames: two channels' planar buffers (the second lane
// repeats the first in mono, and only the first channel is written), or interleaved
// frames from `first` on.
struct Frames
{
  double* first;
  double* second;
  bool interleaved;
  bool stereo;
};

// HalfBandInterpolator::Process of a stage of sectionCount (7, 5, 3 or 2) sections:
// 2 * inputCount output frames. The output must not overlap the input.
void Interpolate(int sectionCount, const StageState& stage, const Frames& input, int inputCount,
                 const Frames& output);

// HalfBandDecimator::Process of a stage of sectionCount (7, 5, 3 or 2) sections. The
// output may be the input buffer itself.
void Decimate(int sectionCount, const StageState& stage, const Frames& input, int outputCount,
              const Frames& output);

} // namespace iplug::wide_half_bands
