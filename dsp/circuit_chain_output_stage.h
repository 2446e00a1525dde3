#pragma once

// The chain's output stage, written once for both designs of the chain: the tone stack's
// two outputs blended, the level, the lift with the distortion, SoftClip with the analog
// emulation, and the make-up gain. Included by each instruction set's kernel file, with
// internal linkage like it.

#include <xsimd/xsimd.hpp>

#include "dsp/always_inline.h"
#include "dsp/circuit_chain.h"
#include "dsp/circuit_chain_constants.h"
#include "dsp/interleaved_frames.h"
#include "dsp/soft_clip.h"

namespace
{

// The run's two channel models alternating along the lanes: a batch of interleaved
// frames in the pipeline over chunks, one frame (the baseline's two lanes) in the fused
// loops.
template <class Arch>
struct OutputStage
{
  using D = xsimd::batch<double, Arch>;
  D toneAmount;
  D levelAmount;
  D distLift;

  // `second`: the run's element for the second lane (0 for a single channel).
  TALVIK_ALWAYS_INLINE OutputStage(const CircuitRun& run, int second)
    : toneAmount(Alternating<Arch>(run.toneAmount[0], run.toneAmount[second]))
    , levelAmount(Alternating<Arch>(run.levelAmount[0], run.levelAmount[second]))
    , distLift(Alternating<Arch>(1.0 + 0.1 * run.distAmount[0], 1.0 + 0.1 * run.distAmount[second]))
  {
  }

  // The output of the tone stack's high-pass (bright) and low-pass (dark), before the hiss.
  TALVIK_ALWAYS_INLINE D operator()(const D& bright, const D& dark, bool emulate) const
  {
    const D blended = (dark + toneAmount * (bright - dark)) * levelAmount;
    const D lifted = blended * distLift;
    return (emulate ? SoftClip(lifted) : lifted) * D(kOutputMakeUp);
  }
};

} // namespace
