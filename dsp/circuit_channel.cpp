#include "dsp/circuit_channel.h"

#include "dsp/hiss_generator.h"
#include "dsp/soft_clip.h"

namespace
{

static_assert(std::atomic<double>::is_always_lock_free);

// Against denormal numbers in the recursive sections.
constexpr double kAntiDenormal = 1e-23;
// About -16 dB and +16 dB, as voiced (not the exact powers of ten).
constexpr double kInputPad = 0.158489;
constexpr double kOutputMakeUp = 6.30957;
constexpr double kGainStage = 63.0;
constexpr double kHissAmplitude = 1e-5;

} // namespace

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

void CircuitChannel::Process(double* samples, int count)
{
  if (count <= 0)
  {
    return;
  }
  TakeUpChangedSettings();

  // Every stage is causal and keeps its own state, so running the chain stage by stage
  // over the block gives the same samples as running it sample by sample; the clippers
  // and curves then work on independent samples and overlap in the processor. The local
  // copy keeps the states out of memory that `samples` might alias.
  Chain local = chain;
  const bool emulate = settingsInForce.analogEmulation;
  const double driveInForce = drive;

  for (int i = 0; i < count; ++i)
  {
    samples[i] = local.inputHighPass.Step(samples[i] * kInputPad + kAntiDenormal) * kGainStage;
  }
  if (emulate)
  {
    local.clipperB.Process(samples, count);
    for (int i = 0; i < count; ++i)
    {
      samples[i] = SoftClip(local.dcHighPass.Step(samples[i] + kAntiDenormal) * driveInForce);
    }
  }
  else
  {
    for (int i = 0; i < count; ++i)
    {
      samples[i] *= driveInForce;
    }
  }
  for (int i = 0; i < count; ++i)
  {
    local.distortionLowPass.Process(&samples[i]);
  }
  local.clipperA.Process(samples, count);

  const double toneAmountInForce = settingsInForce.toneAmount;
  const double levelAmountInForce = settingsInForce.levelAmount;
  const double distLift = 1.0 + 0.1 * settingsInForce.distAmount;
  for (int i = 0; i < count; ++i)
  {
    const double toneInput = local.lessShrillLowPass.Step(samples[i] + kAntiDenormal) + kAntiDenormal;
    const double bright = local.toneHighPass.Step(toneInput);
    const double dark = local.toneLowPass.Step(toneInput);
    const double blended = (dark + toneAmountInForce * (bright - dark)) * levelAmountInForce;
    const double lifted = blended * distLift;
    samples[i] = (emulate ? SoftClip(lifted) : lifted) * kOutputMakeUp;
  }
  if (settingsInForce.analogHiss)
  {
    HissDraws hiss = HissGenerator::Reserve(count);
    for (int i = 0; i < count; ++i)
    {
      samples[i] += kHissAmplitude * hiss.Next();
    }
  }
  chain = local;
}
