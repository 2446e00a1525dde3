#include "dsp/circuit_channel.h"

#include "dsp/hiss_generator.h"
#include "dsp/vector_kernels.h"

static_assert(std::atomic<double>::is_always_lock_free);

CircuitChannel::CircuitChannel()
{
  const CircuitSettings defaults;
  toneAmount.store(defaults.toneAmount);
  levelAmount.store(defaults.levelAmount);
  distAmount.store(defaults.distAmount);
  analogEmulation.store(defaults.analogEmulation);
  analogHiss.store(defaults.analogHiss);
  lessShrill.store(defaults.lessShrill);
  modType.store(defaults.modType);
  sampleRate.store(defaults.sampleRate);

  chain.clipperB.SetRatio(1000.0);
  chain.clipperB.SetThresholdPos(-9.0);
  chain.clipperB.SetThresholdNeg(-3.0);
  chain.clipperB.SetKneePos(12.0);
  chain.clipperB.SetKneeNeg(3.0);

  HissGenerator::ReseedFromClock();
  ApplySettings(defaults);
}

void CircuitChannel::MarkSettingsChanged()
{
  settingsVersion.fetch_add(1, std::memory_order_release);
}

void CircuitChannel::SetSampleRate(int rate)
{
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
  coefficients.distortionLowPassFrequency = chain.distortionLowPass.NormalizedFrequency();
  coefficients.clipperA = chain.clipperA;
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
  if (version == appliedVersion)
  {
    return;
  }
  appliedVersion = version;
  ApplySettings(Settings());
}

void CircuitChannel::ApplySettings(const CircuitSettings& settings)
{
  const CircuitCoefficients coefficients = DesignCircuitCoefficients(settings);
  chain.inputHighPass.SetCoefficients(coefficients.inputHighPass);
  chain.dcHighPass.SetCoefficients(coefficients.dcHighPass);
  chain.lessShrillLowPass.SetCoefficients(coefficients.lessShrillLowPass);
  chain.toneHighPass.SetCoefficients(coefficients.toneHighPass);
  chain.toneLowPass.SetCoefficients(coefficients.toneLowPass);
  chain.distortionLowPass.Setup(coefficients.distortionLowPassFrequency, kDistortionLowPassQ);
  chain.clipperA = coefficients.clipperA;
  drive = coefficients.drive;
  corner = coefficients.corner;
  settingsInForce = settings;
}

bool CircuitChannel::HasFiniteState() const
{
  // Zero times a finite number is zero; times infinity or NaN it is NaN, and NaN spreads.
  const auto& biquad = chain.distortionLowPass.GetHistory(0);
  double sum = biquad.x1 * 0.0 + biquad.x2 * 0.0 + biquad.y1 * 0.0 + biquad.y2 * 0.0;
  for (const FirstOrderFilter* section : {&chain.inputHighPass, &chain.dcHighPass, &chain.lessShrillLowPass,
                                          &chain.toneHighPass, &chain.toneLowPass})
  {
    sum += section->PastInput() * 0.0 + section->PastOutput() * 0.0;
  }
  return sum == 0.0;
}

void CircuitChannel::ClearState()
{
  for (FirstOrderFilter* section : {&chain.inputHighPass, &chain.dcHighPass, &chain.lessShrillLowPass,
                                    &chain.toneHighPass, &chain.toneLowPass})
  {
    section->SetPast(0.0, 0.0);
  }
  chain.distortionLowPass.SetHistory(0, {});
}

CircuitRun CircuitChannel::RunOf(CircuitChannel& first, CircuitChannel& second, double* firstSamples,
                                 double* secondSamples, int count, int channelCount)
{
  CircuitRun run;
  run.channelCount = channelCount;
  run.count = count;
  run.analogEmulation = first.settingsInForce.analogEmulation;
  run.analogHiss = first.settingsInForce.analogHiss;
  run.chains = {&first.chain, &second.chain};
  run.samples = {firstSamples, secondSamples};
  run.drive = {first.drive, second.drive};
  run.toneAmount = {first.settingsInForce.toneAmount, second.settingsInForce.toneAmount};
  run.levelAmount = {first.settingsInForce.levelAmount, second.settingsInForce.levelAmount};
  run.distAmount = {first.settingsInForce.distAmount, second.settingsInForce.distAmount};
  if (run.analogHiss)
  {
    // One reservation for both: the first channel's draws, then the second's.
    run.hiss[0] = HissGenerator::Reserve(channelCount * count);
    run.hiss[1] = run.hiss[0];
    run.hiss[1].Skip(count);
  }
  return run;
}

void CircuitChannel::Process(double* samples, int count)
{
  if (count <= 0)
  {
    return;
  }
  TakeUpChangedSettings();
  CircuitRun run = RunOf(*this, *this, samples, samples, count, 1);
  ActiveVectorKernels().runCircuit(run);
}

void CircuitChannel::ProcessPair(CircuitChannel& first, CircuitChannel& second, double* firstSamples,
                                 double* secondSamples, int count)
{
  if (count <= 0)
  {
    return;
  }
  first.TakeUpChangedSettings();
  second.TakeUpChangedSettings();
  // The lanes share the chain's shape; while a switch's change has reached only one of
  // the two, each runs on its own.
  if (first.settingsInForce.analogEmulation != second.settingsInForce.analogEmulation
      || first.settingsInForce.analogHiss != second.settingsInForce.analogHiss)
  {
    first.Process(firstSamples, count);
    second.Process(secondSamples, count);
    return;
  }
  CircuitRun run = RunOf(first, second, firstSamples, secondSamples, count, 2);
  ActiveVectorKernels().runCircuit(run);
}
