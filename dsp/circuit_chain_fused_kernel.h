#pragma once

// The pedal's chain over a CircuitRun in three fused loops, as a template on the
// instruction set of the clippers; with internal linkage, as everything of the kernels.
// The baseline path runs every run this way, the wider paths their runs of a chunk or less
// (circuit_chain_kernel.h says why). The same operations in the same order as the
// pipeline over chunks.

#include <algorithm>

#include "dsp/always_inline.h"
#include "dsp/circuit_chain.h"
#include "dsp/circuit_chain_constants.h"
#include "dsp/circuit_chain_output_stage.h"
#include "dsp/paired_lanes.h"
#include "dsp/soft_clip.h"
#include "dsp/soft_knee_kernel.h"

namespace
{

// The channels' buffers, read and written a frame at a time; a single channel fills
// both lanes and only its first lane is written back.
template <bool kStereo>
struct PairedSamples
{
  double* first;
  double* second;

  Pair Load(int i) const { return kStereo ? PairOf(first[i], second[i]) : Pair(first[i]); }
  void Store(int i, const Pair& frame) const
  {
    _mm_storel_pd(first + i, frame);
    if constexpr (kStereo)
      _mm_storeh_pd(second + i, frame);
  }
};

// FirstOrderFilter::Step on both lanes, its operations in its order.
struct PairedFirstOrder
{
  Pair b0, b1, a1, x1, y1;

  PairedFirstOrder(const FirstOrderFilter& first, const FirstOrderFilter& second)
    : b0(PairOf(first.Coefficients().b0, second.Coefficients().b0))
    , b1(PairOf(first.Coefficients().b1, second.Coefficients().b1))
    , a1(PairOf(first.Coefficients().a1, second.Coefficients().a1))
    , x1(PairOf(first.PastInput(), second.PastInput()))
    , y1(PairOf(first.PastOutput(), second.PastOutput()))
  {
  }

  Pair Step(const Pair& x)
  {
    const Pair y = b0 * x + b1 * x1 + a1 * y1;
    x1 = x;
    y1 = y;
    return y;
  }

  template <bool kStereo>
  void StoreInto(FirstOrderFilter& first, FirstOrderFilter& second) const
  {
    first.SetPast(FirstOf(x1), FirstOf(y1));
    if constexpr (kStereo)
      second.SetPast(SecondOf(x1), SecondOf(y1));
  }
};

// The distortion low-pass's cookbook section on both lanes, direct form I as DSPFilters
// runs it, its operations in its order.
struct PairedBiquad
{
  Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;

  PairedBiquad(const DspOld::BiquadLowPass<1>& first, const DspOld::BiquadLowPass<1>& second)
  {
    const DspOld::BiquadCoefficients& c0 = first.Coefficients();
    const DspOld::BiquadCoefficients& c1 = second.Coefficients();
    const auto& h0 = first.GetHistory(0);
    const auto& h1 = second.GetHistory(0);
    b0 = PairOf(c0.b0, c1.b0);
    b1 = PairOf(c0.b1, c1.b1);
    b2 = PairOf(c0.b2, c1.b2);
    a1 = PairOf(c0.a1, c1.a1);
    a2 = PairOf(c0.a2, c1.a2);
    x1 = PairOf(h0.x1, h1.x1);
    x2 = PairOf(h0.x2, h1.x2);
    y1 = PairOf(h0.y1, h1.y1);
    y2 = PairOf(h0.y2, h1.y2);
  }

  Pair Step(const Pair& x)
  {
    const Pair y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  template <bool kStereo>
  void StoreInto(DspOld::BiquadLowPass<1>& first, DspOld::BiquadLowPass<1>& second) const
  {
    first.SetHistory(0, {FirstOf(x1), FirstOf(x2), FirstOf(y1), FirstOf(y2)});
    if constexpr (kStereo)
      second.SetHistory(0, {SecondOf(x1), SecondOf(x2), SecondOf(y1), SecondOf(y2)});
  }
};

// The chain in three loops along the run: every stage is causal and keeps its own
// state, so running the chain stage by stage over the run gives the same samples as
// running it sample by sample. Three loops along time with the two channels in the lanes
// of one register take the recursive sections and every memoryless stage between them;
// the clippers, which remember nothing, run along each channel's run in the widest
// vectors. The states live in locals for the run, out of memory the buffers might alias.
template <class Arch, bool kStereo, bool kMix>
void RunFusedChain(CircuitRun& run)
{
  CircuitChain& a = *run.chains[0];
  CircuitChain& b = kStereo ? *run.chains[1] : *run.chains[0];
  const int second = kStereo ? 1 : 0;
  const int count = run.count;
  PairedFirstOrder inputHighPass(a.inputHighPass, b.inputHighPass);
  PairedFirstOrder dcHighPass(a.dcHighPass, b.dcHighPass);
  PairedFirstOrder lessShrillLowPass(a.lessShrillLowPass, b.lessShrillLowPass);
  PairedFirstOrder toneHighPass(a.toneHighPass, b.toneHighPass);
  PairedFirstOrder toneLowPass(a.toneLowPass, b.toneLowPass);
  PairedBiquad distortionLowPass(a.distortionLowPass, b.distortionLowPass);
  const PairedSamples<kStereo> samples{run.samples[0], run.samples[second]};
  const bool emulate = run.analogEmulation;

  const PairedSamples<kStereo> mixed{run.mix.outputs[0], run.mix.outputs[second]};
  const Pair dryGain(1.0 - run.mix.wet);
  const Pair wetGain(run.mix.wet);

  const Pair pad(kInputPad);
  const Pair antiDenormal(kAntiDenormal);
  const Pair gainStage(kGainStage);
  for (int i = 0; i < count; ++i)
  {
    const Pair input = samples.Load(i);
    if constexpr (kMix)
      mixed.Store(i, input * dryGain);
    samples.Store(i, inputHighPass.Step(input * pad + antiDenormal) * gainStage);
  }

  const Pair drive = PairOf(run.drive[0], run.drive[second]);
  if (emulate)
  {
    SoftKneeClipBlock<Arch>(a.clipperB.Curve(), run.samples[0], count);
    if constexpr (kStereo)
      SoftKneeClipBlock<Arch>(b.clipperB.Curve(), run.samples[1], count);
    for (int i = 0; i < count; ++i)
    {
      const Pair clipped = SoftClip(dcHighPass.Step(samples.Load(i) + antiDenormal) * drive);
      samples.Store(i, distortionLowPass.Step(clipped));
    }
  }
  else
  {
    for (int i = 0; i < count; ++i)
      samples.Store(i, distortionLowPass.Step(samples.Load(i) * drive));
  }

  SoftKneeClipBlock<Arch>(a.clipperA.Curve(), run.samples[0], count);
  if constexpr (kStereo)
    SoftKneeClipBlock<Arch>(b.clipperA.Curve(), run.samples[1], count);

  const OutputStage<xsimd::sse2> outputOfTone(run, second);
  const auto outputOf = [&](int i) TALVIK_ALWAYS_INLINE {
    const Pair toneInput = lessShrillLowPass.Step(samples.Load(i) + antiDenormal) + antiDenormal;
    const Pair bright = toneHighPass.Step(toneInput);
    const Pair dark = toneLowPass.Step(toneInput);
    return outputOfTone(bright, dark, emulate);
  };
  const auto write = [&](int i, const Pair& output) TALVIK_ALWAYS_INLINE {
    if constexpr (kMix)
      mixed.Store(i, mixed.Load(i) + output * wetGain);
    else
      samples.Store(i, output);
  };
  if (run.analogHiss)
  {
    HissDraws firstHiss = run.hiss;
    const int slice = kStereo ? run.sliceFrames : count;
    for (int start = 0; start < count; start += slice)
    {
      const int end = std::min(count, start + slice);
      HissDraws secondHiss = firstHiss;
      secondHiss.Skip(end - start);
      for (int i = start; i < end; ++i)
      {
        const double firstDraw = kHissAmplitude * firstHiss.Next();
        const double secondDraw = kStereo ? kHissAmplitude * secondHiss.Next() : firstDraw;
        write(i, outputOf(i) + PairOf(firstDraw, secondDraw));
      }
      // The next slice's draws follow the second channel's.
      firstHiss = secondHiss;
    }
  }
  else
  {
    for (int i = 0; i < count; ++i)
      write(i, outputOf(i));
  }

  inputHighPass.StoreInto<kStereo>(a.inputHighPass, b.inputHighPass);
  dcHighPass.StoreInto<kStereo>(a.dcHighPass, b.dcHighPass);
  lessShrillLowPass.StoreInto<kStereo>(a.lessShrillLowPass, b.lessShrillLowPass);
  toneHighPass.StoreInto<kStereo>(a.toneHighPass, b.toneHighPass);
  toneLowPass.StoreInto<kStereo>(a.toneLowPass, b.toneLowPass);
  distortionLowPass.StoreInto<kStereo>(a.distortionLowPass, b.distortionLowPass);
}

} // namespace
