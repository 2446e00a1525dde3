#pragma once

// The pedal's chain over a CircuitRun, as a template on the instruction set; with
// internal linkage, as everything of the kernels.
//
// The chain has two designs, because neither is the cheaper one at every run length:
// - the pipeline over chunks (RunChain, below) runs only the recursive sections' feedback
//   along time, all sections in one loop a chunk apart so that their recursions overlap,
//   and everything else in the widest vectors. Its passes through memory and its fill and
//   drain pay off from two chunks on;
// - the fused loops (circuit_chain_fused_kernel.h) run the chain in three loops along
//   time with the two channels in one register, and have nothing to set up.
// So the wider paths take the fused loops for runs of a chunk or less and the pipeline
// above; the baseline path, whose vectors are no wider than the channel pair, takes the
// fused loops always. The whole plug-in's time per host block at 8x, stereo, the pipeline
// against the fused loops on the same instruction set (plugin_bench's ChainDesigns, best
// of six interleaved rounds on a shared machine):
//   host block (frames per run)   AVX-512    AVX2
//   512 frames (4096)             -31 %      -20 %
//   16 frames (128)               -20 %      -13 %
//   1 frame (8)                   +61 %      +43 %

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "dsp/always_inline.h"
#include "dsp/circuit_chain.h"
#include "dsp/circuit_chain_constants.h"
#include "dsp/circuit_chain_fused_kernel.h"
#include "dsp/circuit_chain_output_stage.h"
#include "dsp/hiss_lanes.h"
#include "dsp/interleaved_frames.h"
#include "dsp/paired_lanes.h"
#include "dsp/soft_clip.h"
#include "dsp/soft_knee_kernel.h"
#include "dsp/vector_kernels.h"
#include "dsp/vector_math.h"

namespace
{

// Frames taken through a stage at once: the chunks in flight stay in the first-level
// cache, on the stack.
constexpr int kChunkFrames = 64;
// The widest path loads and stores the chunks' interleaved frames with aligned 64-byte
// vectors: every chunk in the slots must start on such a boundary.
static_assert(2 * kChunkFrames * sizeof(double) % 64 == 0, "a chunk of frames is a whole number of 64-byte lines");

// One batch of consecutive lanes of a buffer: a whole batch, or a chunk's last, shorter
// one, read and written through a copy padded with zeros.
template <class Arch, bool kWhole>
struct BatchAt
{
  using D = vector_math::Doubles<Arch>;
  static constexpr int kLanes = static_cast<int>(D::size);

  int index;
  int size;

  TALVIK_ALWAYS_INLINE D Load(const double* values) const
  {
    if constexpr (kWhole)
    {
      return D::load_aligned(values + index);
    }
    else
    {
      alignas(64) double padded[kLanes] = {};
      std::copy_n(values + index, size, padded);
      return D::load_aligned(padded);
    }
  }

  TALVIK_ALWAYS_INLINE void Store(double* values, const D& batch) const
  {
    if constexpr (kWhole)
    {
      batch.store_aligned(values + index);
    }
    else
    {
      alignas(64) double padded[kLanes];
      batch.store_aligned(padded);
      std::copy_n(padded, size, values + index);
    }
  }
};

// Runs `step` on the batches of lanes [first, count) of aligned buffers in their order;
// gives the number of lanes in the last batch.
template <class Arch, class Step>
TALVIK_ALWAYS_INLINE inline int AlongTime(int count, Step step, int first = 0)
{
  constexpr int kLanes = BatchAt<Arch, true>::kLanes;
  int i = first;
  for (; i + kLanes <= count; i += kLanes)
    step(BatchAt<Arch, true>{i, kLanes});
  if (i == count)
    return kLanes;
  step(BatchAt<Arch, false>{i, count - i});
  return count - i;
}

// The same with a clipper: `before` makes each batch's clipper input, `after` takes its
// output on. Whole groups of kBatchesAtOnce batches go through the clipper together.
template <class Arch, class Before, class After>
TALVIK_ALWAYS_INLINE inline int ClippedAlongTime(int count, double* frames, const SoftKneeLanes<Arch>& curve,
                                                 Before before, After after)
{
  using D = vector_math::Doubles<Arch>;
  constexpr int kLanes = static_cast<int>(D::size);
  int i = 0;
  for (; i + kBatchesAtOnce * kLanes <= count; i += kBatchesAtOnce * kLanes)
  {
    std::array<D, kBatchesAtOnce> group;
    for (int k = 0; k < kBatchesAtOnce; ++k)
      group[k] = before(D::load_aligned(frames + i + k * kLanes));
    SoftKneeClipGroup<Arch>(curve, group);
    for (int k = 0; k < kBatchesAtOnce; ++k)
      after(group[k]).store_aligned(frames + i + k * kLanes);
  }
  if (i == count)
    return kLanes;
  return AlongTime<Arch>(
      count,
      [&](const auto& at) TALVIK_ALWAYS_INLINE {
        std::array<D, 1> single{before(at.Load(frames))};
        SoftKneeClipGroup<Arch>(curve, single);
        at.Store(frames, after(single[0]));
      },
      i);
}

template <class Arch>
TALVIK_ALWAYS_INLINE inline double LaneOf(const vector_math::Doubles<Arch>& batch, int lane)
{
  alignas(64) double lanes[vector_math::Doubles<Arch>::size];
  batch.store_aligned(lanes);
  return lanes[lane];
}

// The feed-forward half of FirstOrderFilter::Step along interleaved frames:
// b0 x + b1 x[n-1], the sum the feedback term is added to.
template <class Arch>
struct FirstOrderFeedForward
{
  using D = vector_math::Doubles<Arch>;
  D b0, b1, previous;

  FirstOrderFeedForward(const FirstOrderFilter& first, const FirstOrderFilter& second)
    : b0(Alternating<Arch>(first.Coefficients().b0, second.Coefficients().b0))
    , b1(Alternating<Arch>(first.Coefficients().b1, second.Coefficients().b1))
    , previous(Alternating<Arch>(first.PastInput(), second.PastInput()))
  {
  }

  TALVIK_ALWAYS_INLINE D Step(const D& x)
  {
    const D u = b0 * x + b1 * OneFrameEarlier<Arch>(previous, x);
    previous = x;
    return u;
  }

  // The last frame's input as the sections' past input; `lastSize` lanes in the last batch.
  void StoreInto(FirstOrderFilter& first, FirstOrderFilter& second, bool stereo, int lastSize) const
  {
    first.SetPast(LaneOf<Arch>(previous, lastSize - 2), first.PastOutput());
    if (stereo)
      second.SetPast(LaneOf<Arch>(previous, lastSize - 1), second.PastOutput());
  }
};

// The feed-forward half of the distortion low-pass's direct form I along interleaved
// frames: b0 x + b1 x[n-1] + b2 x[n-2], the sum the feedback terms are subtracted from.
template <class Arch>
struct BiquadFeedForward
{
  using D = vector_math::Doubles<Arch>;
  static constexpr int kLanes = static_cast<int>(D::size);
  D b0, b1, b2, beforePrevious, previous, previousOnceEarlier;

  BiquadFeedForward(const DspOld::BiquadLowPass<1>& first, const DspOld::BiquadLowPass<1>& second)
    : b0(Alternating<Arch>(first.Coefficients().b0, second.Coefficients().b0))
    , b1(Alternating<Arch>(first.Coefficients().b1, second.Coefficients().b1))
    , b2(Alternating<Arch>(first.Coefficients().b2, second.Coefficients().b2))
  {
    // The two past frames at the end of two batches.
    alignas(64) double lanes[2 * kLanes] = {};
    lanes[2 * kLanes - 2] = first.GetHistory(0).x1;
    lanes[2 * kLanes - 1] = second.GetHistory(0).x1;
    lanes[2 * kLanes - 4] = first.GetHistory(0).x2;
    lanes[2 * kLanes - 3] = second.GetHistory(0).x2;
    beforePrevious = D::load_aligned(lanes);
    previous = D::load_aligned(lanes + kLanes);
    previousOnceEarlier = beforePrevious;
  }

  TALVIK_ALWAYS_INLINE D Step(const D& x)
  {
    const D once = OneFrameEarlier<Arch>(previous, x);
    const D u = b0 * x + b1 * once + b2 * TwoFramesEarlier<Arch>(beforePrevious, previous, x);
    beforePrevious = previous;
    previous = x;
    previousOnceEarlier = once;
    return u;
  }

  void StoreInto(DspOld::BiquadLowPass<1>& first, DspOld::BiquadLowPass<1>& second, bool stereo, int lastSize) const
  {
    const auto store = [&](DspOld::BiquadLowPass<1>& section, int lane) {
      const auto& history = section.GetHistory(0);
      section.SetHistory(0, {LaneOf<Arch>(previous, lane), LaneOf<Arch>(previousOnceEarlier, lane), history.y1,
                             history.y2});
    };
    store(first, lastSize - 2);
    if (stereo)
      store(second, lastSize - 1);
  }
};

// One frame of both channels, lane 0 the first, lane 1 the second.
inline Pair LoadFrame(const double* frames, int i)
{
  return Pair::load_aligned(frames + 2 * i);
}

inline void StoreFrame(double* frames, int i, const Pair& frame)
{
  frame.store_aligned(frames + 2 * i);
}

// The feedback halves of the chain's recursive sections on interleaved frames, in place:
// y = u + a1 y[n-1] for the first-order sections (FirstOrderFilter::Step adds it last),
// y = (u - a1 y[n-1]) - a2 y[n-2] for the distortion low-pass (direct form I). The
// sections run on different chunks of the run at once, so that their chains of
// operations overlap in the processor.
struct Feedbacks
{
  struct FirstOrder
  {
    Pair a1, y1;
    double* frames;
  };
  struct Biquad
  {
    Pair a1, a2, y1, y2;
    double* frames;
  };

  FirstOrder input, dc, lessShrill, bright, dark;
  Biquad distortion;

  Feedbacks(const CircuitChain& first, const CircuitChain& second)
  {
    const auto sectionOf = [](const FirstOrderFilter& a, const FirstOrderFilter& b) {
      return FirstOrder{PairOf(a.Coefficients().a1, b.Coefficients().a1), PairOf(a.PastOutput(), b.PastOutput()),
                        nullptr};
    };
    input = sectionOf(first.inputHighPass, second.inputHighPass);
    dc = sectionOf(first.dcHighPass, second.dcHighPass);
    lessShrill = sectionOf(first.lessShrillLowPass, second.lessShrillLowPass);
    bright = sectionOf(first.toneHighPass, second.toneHighPass);
    dark = sectionOf(first.toneLowPass, second.toneLowPass);
    const auto& h0 = first.distortionLowPass.GetHistory(0);
    const auto& h1 = second.distortionLowPass.GetHistory(0);
    distortion = {PairOf(first.distortionLowPass.Coefficients().a1, second.distortionLowPass.Coefficients().a1),
                  PairOf(first.distortionLowPass.Coefficients().a2, second.distortionLowPass.Coefficients().a2),
                  PairOf(h0.y1, h1.y1), PairOf(h0.y2, h1.y2), nullptr};
  }

  // The past outputs into the channel models' sections (their past inputs are the
  // feed-forward passes' to keep).
  template <bool kStereo>
  void StoreInto(CircuitChain& first, CircuitChain& second) const
  {
    const auto store = [](const FirstOrder& section, FirstOrderFilter& a, FirstOrderFilter& b) {
      a.SetPast(a.PastInput(), FirstOf(section.y1));
      if constexpr (kStereo)
        b.SetPast(b.PastInput(), SecondOf(section.y1));
    };
    store(input, first.inputHighPass, second.inputHighPass);
    store(dc, first.dcHighPass, second.dcHighPass);
    store(lessShrill, first.lessShrillLowPass, second.lessShrillLowPass);
    store(bright, first.toneHighPass, second.toneHighPass);
    store(dark, first.toneLowPass, second.toneLowPass);
    const auto& h0 = first.distortionLowPass.GetHistory(0);
    first.distortionLowPass.SetHistory(0, {h0.x1, h0.x2, FirstOf(distortion.y1), FirstOf(distortion.y2)});
    if constexpr (kStereo)
    {
      const auto& h1 = second.distortionLowPass.GetHistory(0);
      second.distortionLowPass.SetHistory(0, {h1.x1, h1.x2, SecondOf(distortion.y1), SecondOf(distortion.y2)});
    }
  }
};

// The recursive sections whose feedback a loop runs, as bits.
enum FeedbackSection : unsigned
{
  kInputSection = 1,
  kDcSection = 2,
  kDistortionSection = 4,
  kLessShrillSection = 8,
  kToneSections = 16,
  kEverySection = 31,
};

// Frames [from, to) of the given sections' frames.
template <unsigned kSections>
void RunFeedbacks(Feedbacks& f, int from, int to)
{
  using Section = Feedbacks::FirstOrder;
  constexpr bool kInput = (kSections & kInputSection) != 0;
  constexpr bool kDc = (kSections & kDcSection) != 0;
  constexpr bool kDistortion = (kSections & kDistortionSection) != 0;
  constexpr bool kLessShrill = (kSections & kLessShrillSection) != 0;
  constexpr bool kTone = (kSections & kToneSections) != 0;
  Section input, dc, lessShrill, bright, dark;
  Feedbacks::Biquad distortion;
  if constexpr (kInput)
    input = f.input;
  if constexpr (kDc)
    dc = f.dc;
  if constexpr (kDistortion)
    distortion = f.distortion;
  if constexpr (kLessShrill)
    lessShrill = f.lessShrill;
  if constexpr (kTone)
  {
    bright = f.bright;
    dark = f.dark;
  }
  const auto step = [](Section& section, int i) TALVIK_ALWAYS_INLINE {
    section.y1 = LoadFrame(section.frames, i) + section.a1 * section.y1;
    StoreFrame(section.frames, i, section.y1);
  };
  for (int i = from; i < to; ++i)
  {
    if constexpr (kInput)
      step(input, i);
    if constexpr (kDc)
      step(dc, i);
    if constexpr (kDistortion)
    {
      const Pair y = LoadFrame(distortion.frames, i) - distortion.a1 * distortion.y1 - distortion.a2 * distortion.y2;
      distortion.y2 = distortion.y1;
      distortion.y1 = y;
      StoreFrame(distortion.frames, i, y);
    }
    if constexpr (kLessShrill)
      step(lessShrill, i);
    if constexpr (kTone)
    {
      step(bright, i);
      step(dark, i);
    }
  }
  if constexpr (kInput)
    f.input = input;
  if constexpr (kDc)
    f.dc = dc;
  if constexpr (kDistortion)
    f.distortion = distortion;
  if constexpr (kLessShrill)
    f.lessShrill = lessShrill;
  if constexpr (kTone)
  {
    f.bright = bright;
    f.dark = dark;
  }
}

using FeedbackRun = void (*)(Feedbacks&, int, int);

template <unsigned... kSections>
constexpr std::array<FeedbackRun, sizeof...(kSections)> FeedbackRunsFor(std::integer_sequence<unsigned, kSections...>)
{
  return {RunFeedbacks<kSections>...};
}

// RunFeedbacks for every set of sections, by its bits.
constexpr std::array<FeedbackRun, kEverySection + 1> kFeedbackRuns =
    FeedbackRunsFor(std::make_integer_sequence<unsigned, kEverySection + 1>{});

// The hiss draws of one chunk, kHissAmplitude times each, interleaved: in each slice of
// the run, the first channel's draws, then the second's; one channel's draws in both lanes.
template <class Arch, bool kStereo>
void DrawHiss(const CircuitRun& run, int chunkStart, int count, double* frames)
{
  using D = vector_math::Doubles<Arch>;
  constexpr int kLanes = static_cast<int>(D::size);
  const int slice = kStereo ? run.sliceFrames : run.count;
  for (int start = chunkStart; start < chunkStart + count;)
  {
    const int sliceStart = start - start % slice;
    const int sliceLength = std::min(slice, run.count - sliceStart);
    const int end = std::min(chunkStart + count, sliceStart + sliceLength);
    const int before = (kStereo ? 2 * sliceStart : sliceStart) + (start - sliceStart);
    HissDraws firstHiss = run.hiss;
    firstHiss.Skip(before);
    HissDraws secondHiss = run.hiss;
    secondHiss.Skip(before + sliceLength);
    HissLanes<Arch> first(firstHiss.Counter());
    HissLanes<Arch> second(secondHiss.Counter());
    for (int i = start; i < end; i += kLanes)
    {
      const D firstDraws = first.Next(kHissAmplitude);
      const D secondDraws = kStereo ? second.Next(kHissAmplitude) : firstDraws;
      const InterleavedPair<Arch> interleaved = Interleave<Arch>(firstDraws, secondDraws);
      double* const out = frames + 2 * (i - chunkStart);
      if (i + kLanes <= end)
      {
        interleaved.low.store_unaligned(out);
        interleaved.high.store_unaligned(out + kLanes);
      }
      else
      {
        alignas(64) double lanes[2 * kLanes];
        interleaved.low.store_aligned(lanes);
        interleaved.high.store_aligned(lanes + kLanes);
        std::copy_n(lanes, 2 * (end - i), out);
      }
    }
    start = end;
  }
}

// The pipeline's stages between its input and its output, each over one chunk of
// interleaved frames in place. They do not depend on the run's shape (stereo, mix), so each
// is built once per instruction set rather than once per shape: the kernels compile in
// reasonable time. A call per chunk costs nothing measurable.

// The gain stage, the diode clipper and the dc high-pass's feed-forward.
template <class Arch>
[[gnu::noinline]] void ClipperStage(CircuitChain& a, CircuitChain& b, bool stereo, double* frames, int count)
{
  using D = vector_math::Doubles<Arch>;
  FirstOrderFeedForward<Arch> dcHighPass(a.dcHighPass, b.dcHighPass);
  const SoftKneeLanes<Arch> curve(a.clipperB.Curve(), b.clipperB.Curve());
  const int last = ClippedAlongTime<Arch>(
      2 * count, frames, curve, [](const D& x) TALVIK_ALWAYS_INLINE { return x * D(kGainStage); },
      [&](const D& clipped) TALVIK_ALWAYS_INLINE { return dcHighPass.Step(clipped + D(kAntiDenormal)); });
  dcHighPass.StoreInto(a.dcHighPass, b.dcHighPass, stereo, last);
}

// The drive (through SoftClip with the emulation, after the gain stage without) and the
// distortion low-pass's feed-forward.
template <class Arch, bool kEmulate>
[[gnu::noinline]] void DriveStage(CircuitChain& a, CircuitChain& b, bool stereo, double firstDrive,
                                  double secondDrive, double* frames, int count)
{
  using D = vector_math::Doubles<Arch>;
  BiquadFeedForward<Arch> distortionLowPass(a.distortionLowPass, b.distortionLowPass);
  const D drive = Alternating<Arch>(firstDrive, secondDrive);
  const int last = AlongTime<Arch>(2 * count, [&](const auto& at) TALVIK_ALWAYS_INLINE {
    if constexpr (kEmulate)
      at.Store(frames, distortionLowPass.Step(SoftClip(at.Load(frames) * drive)));
    else
      at.Store(frames, distortionLowPass.Step(at.Load(frames) * D(kGainStage) * drive));
  });
  distortionLowPass.StoreInto(a.distortionLowPass, b.distortionLowPass, stereo, last);
}

// The second clipper and the less-shrill low-pass's feed-forward.
template <class Arch>
[[gnu::noinline]] void LessShrillStage(CircuitChain& a, CircuitChain& b, bool stereo, double* frames, int count)
{
  using D = vector_math::Doubles<Arch>;
  FirstOrderFeedForward<Arch> lessShrillLowPass(a.lessShrillLowPass, b.lessShrillLowPass);
  const SoftKneeLanes<Arch> curve(a.clipperA.Curve(), b.clipperA.Curve());
  const int last = ClippedAlongTime<Arch>(
      2 * count, frames, curve, [](const D& x) TALVIK_ALWAYS_INLINE { return x; },
      [&](const D& clipped) TALVIK_ALWAYS_INLINE { return lessShrillLowPass.Step(clipped + D(kAntiDenormal)); });
  lessShrillLowPass.StoreInto(a.lessShrillLowPass, b.lessShrillLowPass, stereo, last);
}

// The tone stack's feed-forwards: the high-pass's in place, the low-pass's beside it.
template <class Arch>
[[gnu::noinline]] void ToneStage(CircuitChain& a, CircuitChain& b, bool stereo, double* frames, double* darkFrames,
                                 int count)
{
  using D = vector_math::Doubles<Arch>;
  FirstOrderFeedForward<Arch> toneHighPass(a.toneHighPass, b.toneHighPass);
  FirstOrderFeedForward<Arch> toneLowPass(a.toneLowPass, b.toneLowPass);
  const int last = AlongTime<Arch>(2 * count, [&](const auto& at) TALVIK_ALWAYS_INLINE {
    const D toneInput = at.Load(frames) + D(kAntiDenormal);
    at.Store(frames, toneHighPass.Step(toneInput));
    at.Store(darkFrames, toneLowPass.Step(toneInput));
  });
  toneHighPass.StoreInto(a.toneHighPass, b.toneHighPass, stereo, last);
  toneLowPass.StoreInto(a.toneLowPass, b.toneLowPass, stereo, last);
}

// Every stage is causal and keeps its own state, so running the chain stage by stage
// over chunks of the run gives the same samples as running it sample by sample; and each
// recursive section's output is its feed-forward sum plus its feedback terms, added in
// the section's order. So everything but the feedback runs along the chunk's frames in
// the widest vectors (the two channels interleaved), and the feedback of all sections
// runs in one loop along time, a frame of both channels in one register, each section a
// chunk behind the one before it (a pipeline over the chunks), so that the sections'
// recursions overlap. A single channel fills both lanes; only its first is written back.
template <class Arch, bool kStereo, bool kMix, bool kEmulate>
void RunChain(CircuitRun& run)
{
  using D = vector_math::Doubles<Arch>;
  constexpr int kLanes = static_cast<int>(D::size);
  constexpr int kSecond = kStereo ? 1 : 0;
  // Each section's chunk: so many chunks behind the input high-pass's.
  constexpr int kDcLag = 1;
  constexpr int kDistortionLag = kEmulate ? 2 : 1;
  constexpr int kLessShrillLag = kDistortionLag + 1;
  constexpr int kToneLag = kLessShrillLag + 1;
  constexpr int kChunksInFlight = kToneLag + 1;
  CircuitChain& a = *run.chains[0];
  CircuitChain& b = *run.chains[kSecond];
  const bool stereo = kStereo;
  const int total = run.count;
  const int chunks = (total + kChunkFrames - 1) / kChunkFrames;
  const auto lengthOf = [total](int chunk) { return std::min(kChunkFrames, total - chunk * kChunkFrames); };
  const auto holds = [chunks](int chunk) { return chunk >= 0 && chunk < chunks; };

  // The chunks in flight, each in its own slot.
  alignas(64) double slots[kChunksInFlight][2 * kChunkFrames];
  alignas(64) double darkFrames[2 * kChunkFrames];
  alignas(64) double hissFrames[2 * kChunkFrames];
  const auto slotOf = [&slots](int chunk) {
    return slots[(chunk % kChunksInFlight + kChunksInFlight) % kChunksInFlight];
  };

  // The channels' samples into the slot, interleaved; the dry term into the mix.
  const auto inputStage = [&](int chunk) {
    const int count = lengthOf(chunk);
    const int offset = chunk * kChunkFrames;
    const double* const first = run.samples[0] + offset;
    const double* const second = run.samples[kSecond] + offset;
    double* const frames = slotOf(chunk);
    const double dry = 1.0 - run.mix.wet;
    int i = 0;
    for (; i + kLanes <= count; i += kLanes)
    {
      const D firstBatch = D::load_unaligned(first + i);
      const D secondBatch = D::load_unaligned(second + i);
      if constexpr (kMix)
      {
        (firstBatch * D(dry)).store_unaligned(run.mix.outputs[0] + offset + i);
        if constexpr (kStereo)
          (secondBatch * D(dry)).store_unaligned(run.mix.outputs[1] + offset + i);
      }
      const InterleavedPair<Arch> interleaved = Interleave<Arch>(firstBatch, secondBatch);
      interleaved.low.store_aligned(frames + 2 * i);
      interleaved.high.store_aligned(frames + 2 * i + kLanes);
    }
    for (; i < count; ++i)
    {
      if constexpr (kMix)
      {
        run.mix.outputs[0][offset + i] = first[i] * dry;
        if constexpr (kStereo)
          run.mix.outputs[1][offset + i] = second[i] * dry;
      }
      frames[2 * i] = first[i];
      frames[2 * i + 1] = second[i];
    }
    FirstOrderFeedForward<Arch> inputHighPass(a.inputHighPass, b.inputHighPass);
    const int last = AlongTime<Arch>(2 * count, [&](const auto& at) TALVIK_ALWAYS_INLINE {
      at.Store(frames, inputHighPass.Step(at.Load(frames) * D(kInputPad) + D(kAntiDenormal)));
    });
    inputHighPass.StoreInto(a.inputHighPass, b.inputHighPass, stereo, last);
  };
  const auto clipperStage = [&](int chunk) { ClipperStage<Arch>(a, b, stereo, slotOf(chunk), lengthOf(chunk)); };
  const auto driveStage = [&](int chunk) {
    DriveStage<Arch, kEmulate>(a, b, stereo, run.drive[0], run.drive[kSecond], slotOf(chunk), lengthOf(chunk));
  };
  const auto lessShrillStage = [&](int chunk) {
    LessShrillStage<Arch>(a, b, stereo, slotOf(chunk), lengthOf(chunk));
  };
  const auto toneStage = [&](int chunk) { ToneStage<Arch>(a, b, stereo, slotOf(chunk), darkFrames, lengthOf(chunk)); };
  // The tone blend, level, lift, output clip, make-up and hiss; then out of the slot into
  // the channels' buffers, or the mix.
  const auto outputStage = [&](int chunk) {
    const int count = lengthOf(chunk);
    const int offset = chunk * kChunkFrames;
    double* const frames = slotOf(chunk);
    const bool hiss = run.analogHiss;
    if (hiss)
      DrawHiss<Arch, kStereo>(run, offset, count, hissFrames);
    const OutputStage<Arch> outputOfTone(run, kSecond);
    AlongTime<Arch>(2 * count, [&](const auto& at) TALVIK_ALWAYS_INLINE {
      D output = outputOfTone(at.Load(frames), at.Load(darkFrames), kEmulate);
      if (hiss)
        output = output + at.Load(hissFrames);
      at.Store(frames, output);
    });

    double* const first = kMix ? run.mix.outputs[0] + offset : run.samples[0] + offset;
    double* const second = kMix ? run.mix.outputs[kSecond] + offset : run.samples[kSecond] + offset;
    const double wet = run.mix.wet;
    int i = 0;
    for (; i + kLanes <= count; i += kLanes)
    {
      const InterleavedPair<Arch> channels =
          Deinterleave<Arch>(D::load_aligned(frames + 2 * i), D::load_aligned(frames + 2 * i + kLanes));
      if constexpr (kMix)
      {
        (D::load_unaligned(first + i) + channels.low * D(wet)).store_unaligned(first + i);
        if constexpr (kStereo)
          (D::load_unaligned(second + i) + channels.high * D(wet)).store_unaligned(second + i);
      }
      else
      {
        channels.low.store_unaligned(first + i);
        if constexpr (kStereo)
          channels.high.store_unaligned(second + i);
      }
    }
    for (; i < count; ++i)
    {
      if constexpr (kMix)
      {
        first[i] = first[i] + frames[2 * i] * wet;
        if constexpr (kStereo)
          second[i] = second[i] + frames[2 * i + 1] * wet;
      }
      else
      {
        first[i] = frames[2 * i];
        if constexpr (kStereo)
          second[i] = frames[2 * i + 1];
      }
    }
  };

  Feedbacks feedbacks(a, b);
  for (int step = 0; step < chunks + kToneLag; ++step)
  {
    // Each section's feed-forward over the chunk its feedback takes next.
    const int dcChunk = kEmulate ? step - kDcLag : -1;
    const int distortionChunk = step - kDistortionLag;
    const int lessShrillChunk = step - kLessShrillLag;
    const int toneChunk = step - kToneLag;
    if (holds(step))
      inputStage(step);
    if (holds(dcChunk))
      clipperStage(dcChunk);
    if (holds(distortionChunk))
      driveStage(distortionChunk);
    if (holds(lessShrillChunk))
      lessShrillStage(lessShrillChunk);
    if (holds(toneChunk))
      toneStage(toneChunk);

    feedbacks.input.frames = slotOf(step);
    feedbacks.dc.frames = slotOf(dcChunk);
    feedbacks.distortion.frames = slotOf(distortionChunk);
    feedbacks.lessShrill.frames = slotOf(lessShrillChunk);
    feedbacks.bright.frames = slotOf(toneChunk);
    feedbacks.dark.frames = darkFrames;

    // The sections with a chunk in this step; only the run's last chunk is shorter, and
    // its section stops there while the others go on.
    unsigned sections = 0;
    unsigned shortSections = 0;
    int shortest = kChunkFrames;
    int longest = 0;
    const std::pair<int, unsigned> chunkOfSection[] = {{step, kInputSection},
                                                       {dcChunk, kDcSection},
                                                       {distortionChunk, kDistortionSection},
                                                       {lessShrillChunk, kLessShrillSection},
                                                       {toneChunk, kToneSections}};
    for (const auto& [chunk, section] : chunkOfSection)
      if (holds(chunk))
      {
        sections |= section;
        shortest = std::min(shortest, lengthOf(chunk));
        longest = std::max(longest, lengthOf(chunk));
      }
    for (const auto& [chunk, section] : chunkOfSection)
      if (holds(chunk) && lengthOf(chunk) < longest)
        shortSections |= section;
    kFeedbackRuns[sections](feedbacks, 0, shortest);
    if (longest > shortest)
      kFeedbackRuns[sections & ~shortSections](feedbacks, shortest, longest);

    if (holds(toneChunk))
      outputStage(toneChunk);
  }
  feedbacks.StoreInto<kStereo>(a, b);
}

template <class Arch, bool kStereo, bool kMix>
void RunChainOfShape(CircuitRun& run)
{
  // See the top of this file for which design runs where, and why.
  if constexpr (std::is_same_v<Arch, xsimd::sse2>)
  {
    RunFusedChain<Arch, kStereo, kMix>(run);
  }
  else
  {
    const ChainDesign design = ActiveChainDesign();
    if (design == ChainDesign::kFusedLoops || (design == ChainDesign::kByRunLength && run.count <= kChunkFrames))
      RunFusedChain<Arch, kStereo, kMix>(run);
    else if (run.analogEmulation)
      RunChain<Arch, kStereo, kMix, true>(run);
    else
      RunChain<Arch, kStereo, kMix, false>(run);
  }
}

template <class Arch>
void RunCircuit(CircuitRun& run)
{
  if (run.count <= 0)
    return;
  const bool mix = run.mix.outputs[0] != nullptr;
  if (run.channelCount >= 2)
    mix ? RunChainOfShape<Arch, true, true>(run) : RunChainOfShape<Arch, true, false>(run);
  else
    mix ? RunChainOfShape<Arch, false, true>(run) : RunChainOfShape<Arch, false, false>(run);
}

} // namespace
