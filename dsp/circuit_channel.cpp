/*
 * Runs the pedal model for one channel, or for two side by side. Setters store one atomic each and
 * bump a version counter. On the audio thread, Process or ProcessPair compares that counter with
 * the applied version, takes one snapshot of all settings, and redesigns every coefficient into
 * the chain. It then packs the settings in force, the chains and the buffers into a CircuitRun for
 * the active vector kernel. HasFiniteState and ClearState inspect and reset the filter histories
 * without touching the settings.
 */
#include "dsp/circuit_channel.h"

#include <algorithm>
#include <bit>

#include "dsp/hiss_generator.h"
#include "dsp/vector_kernels.h"

// The setters are declared lock-free, so the build fails wherever an atomic double would need a
// lock.
static_assert(std::atomic<double>::is_always_lock_free);

CircuitChannel::CircuitChannel()
{
  // The atomics get the defaults too, so Settings() reports them before any setter has run.
  const CircuitSettings defaults;
  toneAmount.store(defaults.toneAmount);
  levelAmount.store(defaults.levelAmount);
  distAmount.store(defaults.distAmount);
  analogEmulation.store(defaults.analogEmulation);
  analogHiss.store(defaults.analogHiss);
  lessShrill.store(defaults.lessShrill);
  modType.store(defaults.modType);
  sampleRate.store(defaults.sampleRate);

  HissGenerator::ReseedFromClock();
  // Both the counter and appliedVersion start at 0, so the first Process does not redesign these
  // coefficients again.
  ApplySettings(defaults);
}

void CircuitChannel::MarkSettingsChanged()
{
  // The release publishes the setter's relaxed store made just before it; bumping before storing
  // could let a snapshot miss the value until some later change.
  settingsVersion.fetch_add(1, std::memory_order_release);
}

void CircuitChannel::SetSampleRate(int rate)
{
  // Relaxed is enough here because MarkSettingsChanged's release orders this store before the new
  // counter value.
  sampleRate.store(rate, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetModType(int value)
{
  modType.store(value, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetDist(double dist)
{
  distAmount.store(dist, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetTone(double tone)
{
  toneAmount.store(tone, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetLevel(double level)
{
  levelAmount.store(level, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetAnalogEmulation(bool on)
{
  analogEmulation.store(on, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetAnalogHiss(bool on)
{
  analogHiss.store(on, std::memory_order_relaxed);
  MarkSettingsChanged();
}

void CircuitChannel::SetLessShrill(bool on)
{
  lessShrill.store(on, std::memory_order_relaxed);
  MarkSettingsChanged();
}

CircuitSettings CircuitChannel::Settings() const
{
  CircuitSettings settings;
  // Off the audio thread these relaxed loads can mix two changes; only the acquire in
  // TakeUpChangedSettings gives a consistent block.
  settings.toneAmount = toneAmount.load(std::memory_order_relaxed);
  settings.levelAmount = levelAmount.load(std::memory_order_relaxed);
  settings.distAmount = distAmount.load(std::memory_order_relaxed);
  settings.analogEmulation = analogEmulation.load(std::memory_order_relaxed);
  settings.analogHiss = analogHiss.load(std::memory_order_relaxed);
  settings.lessShrill = lessShrill.load(std::memory_order_relaxed);
  settings.modType = modType.load(std::memory_order_relaxed);
  settings.sampleRate = sampleRate.load(std::memory_order_relaxed);
  return settings;
}

CircuitCoefficients CircuitChannel::CoefficientsInForce() const
{
  CircuitCoefficients coefficients;
  coefficients.inputHighPass = chain.inputHighPass.Coefficients();
  coefficients.dcHighPass = chain.dcHighPass.Coefficients();
  coefficients.lessShrillLowPass = chain.lessShrillLowPass.Coefficients();
  coefficients.toneHighPass = chain.toneHighPass.Coefficients();
  coefficients.toneLowPass = chain.toneLowPass.Coefficients();
  // The distortion low-pass is reported by its normalized frequency rather than by coefficients,
  // matching how ApplySettings sets it up.
  coefficients.distortionLowPassFrequency = chain.distortionLowPass.NormalizedFrequency();
  coefficients.clipperA = chain.clipperA;
  coefficients.clipperB = chain.clipperB;
  coefficients.drive = drive;
  coefficients.corner = corner;
  return coefficients;
}

void CircuitChannel::TakeUpChangedSettings()
{
  // The acquire pairs with the setters' release: every value stored before the counter
  // value read here is visible to the snapshot. A store racing with the snapshot bumps
  // the counter again and is taken up by the next block.
  const std::uint64_t version = settingsVersion.load(std::memory_order_acquire);
  // Unchanged settings skip the redesign, so a block normally costs only this one load.
  if (version == appliedVersion)
  {
    return;
  }
  // Recorded before the snapshot; a store landing during Settings() bumps the counter past this
  // value.
  appliedVersion = version;
  ApplySettings(Settings());
}

void CircuitChannel::ApplySettings(const CircuitSettings& settings)
{
  // Only coefficients change; filter pasts are left as they are, so the signal continues across
  // the change.
  const CircuitCoefficients coefficients = DesignCircuitCoefficients(settings);
  chain.inputHighPass.SetCoefficients(coefficients.inputHighPass);
  chain.dcHighPass.SetCoefficients(coefficients.dcHighPass);
  chain.lessShrillLowPass.SetCoefficients(coefficients.lessShrillLowPass);
  chain.toneHighPass.SetCoefficients(coefficients.toneHighPass);
  chain.toneLowPass.SetCoefficients(coefficients.toneLowPass);
  chain.distortionLowPass.Setup(coefficients.distortionLowPassFrequency, kDistortionLowPassQ);
  chain.clipperA = coefficients.clipperA;
  chain.clipperB = coefficients.clipperB;
  drive = coefficients.drive;
  corner = coefficients.corner;
  // RunOf reads tone, level, distortion and both switches from here, not from the atomics.
  settingsInForce = settings;
}

bool CircuitChannel::HasFiniteState() const
{
  // x - x is +0 exactly for finite x and not a number otherwise; the bits are OR-ed, so
  // the states can be taken in any order.
  std::uint64_t marks = 0;
  // For example, 1.5 - 1.5 gives +0 with all bits zero, while infinity - infinity gives a NaN with
  // nonzero bits; -0 - -0 also gives +0.
  const auto fold = [&marks](double x) { marks |= std::bit_cast<std::uint64_t>(x - x); };
  // Only history slot 0 of the biquad is checked, the one ClearState resets.
  const auto& biquad = chain.distortionLowPass.GetHistory(0);
  for (const double value : {biquad.x1, biquad.x2, biquad.y1, biquad.y2})
    fold(value);
  for (const FirstOrderFilter* section : {&chain.inputHighPass, &chain.dcHighPass, &chain.lessShrillLowPass,
                                          &chain.toneHighPass, &chain.toneLowPass})
  {
    fold(section->PastInput());
    fold(section->PastOutput());
  }
  return marks == 0;
}

void CircuitChannel::ClearState()
{
  for (FirstOrderFilter* section : {&chain.inputHighPass, &chain.dcHighPass, &chain.lessShrillLowPass,
                                    &chain.toneHighPass, &chain.toneLowPass})
  {
    section->SetPast(0.0, 0.0);
  }
  // The value-initialized history sets x1, x2, y1 and y2 to zero.
  chain.distortionLowPass.SetHistory(0, {});
}

CircuitRun CircuitChannel::RunOf(CircuitChannel& first, CircuitChannel& second, double* firstSamples,
                                 double* secondSamples, int count, int channelCount, int sliceFrames,
                                 const DryWetMix& mix)
{
  CircuitRun run;
  run.channelCount = channelCount;
  run.count = count;
  run.sliceFrames = sliceFrames;
  // The switches come from the first model only; ProcessPair reaches a paired run only when both
  // models agree on them.
  run.analogEmulation = first.settingsInForce.analogEmulation;
  run.analogHiss = first.settingsInForce.analogHiss;
  run.chains = {&first.chain, &second.chain};
  run.samples = {firstSamples, secondSamples};
  run.mix = mix;
  run.drive = {first.drive, second.drive};
  run.toneAmount = {first.settingsInForce.toneAmount, second.settingsInForce.toneAmount};
  run.levelAmount = {first.settingsInForce.levelAmount, second.settingsInForce.levelAmount};
  run.distAmount = {first.settingsInForce.distAmount, second.settingsInForce.distAmount};
  if (run.analogHiss)
  {
    // One draw per sample per channel: a pair of 256 frames reserves 512.
    run.hiss = HissGenerator::Reserve(channelCount * count);
  }
  return run;
}

void CircuitChannel::Process(double* samples, int count, const DryWetMix& mix)
{
  if (count <= 0)
  {
    return;
  }
  TakeUpChangedSettings();
  // A single channel passes itself as both models with one lane, and the whole count as one slice.
  CircuitRun run = RunOf(*this, *this, samples, samples, count, 1, count, mix);
  ActiveVectorKernels().runCircuit(run);
}

void CircuitChannel::ProcessPair(CircuitChannel& first, CircuitChannel& second, double* firstSamples,
                                 double* secondSamples, int count, int sliceFrames, const DryWetMix& mix)
{
  if (count <= 0)
  {
    return;
  }
  // A sliceFrames of 0, or one at least count, means a single slice. For example, count 300 with
  // sliceFrames 128 gives slices of 128, 128 and 44.
  const int slice = sliceFrames >= 1 && sliceFrames < count ? sliceFrames : count;
  first.TakeUpChangedSettings();
  second.TakeUpChangedSettings();
  // The lanes share the chain's shape; while a switch's change has reached only one of
  // the two, each runs on its own.
  if (first.settingsInForce.analogEmulation != second.settingsInForce.analogEmulation
      || first.settingsInForce.analogHiss != second.settingsInForce.analogHiss)
  {
    // Going slice by slice keeps the hiss order of the paired run: the first model's draws for a
    // slice, then the second's. Each call gets only its own mix output.
    for (int start = 0; start < count; start += slice)
    {
      const int frames = std::min(slice, count - start);
      const DryWetMix sliceMix = mix.From(start);
      first.Process(firstSamples + start, frames, {{sliceMix.outputs[0], nullptr}, mix.wet});
      second.Process(secondSamples + start, frames, {{sliceMix.outputs[1], nullptr}, mix.wet});
    }
    return;
  }
  CircuitRun run = RunOf(first, second, firstSamples, secondSamples, count, 2, slice, mix);
  ActiveVectorKernels().runCircuit(run);
}
