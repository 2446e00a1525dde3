#include <cmath>

#include "plugin/talvik_quorvel.h"

namespace
{

// 10^(dB/20), the pedal's conversion of a level in decibels.
double GainFromDecibels(double decibels)
{
  return std::exp(decibels * 0.1151292546497);
}

bool SwitchIsOn(double value)
{
  return value >= 0.5;
}

// Hands the parameter's stored value to apply, again and again until the value stays
// the same across a hand-over. Two threads changing one parameter at once can finish in
// either order; the one that applied last then saw the last stored value, so both channel
// models and every member end with what the parameter holds, whatever the interleaving.
// HoldsValue writes the value back, so a change stored after it is ordered after this
// hand-over, however the receivers store their settings. Lock-free: another pass needs
// another thread's store in between.
template <typename Apply>
void ApplyUntilSettled(iplug::IParam& param, Apply&& apply)
{
  double value = param.Value();
  do
    apply(value);
  while (!param.HoldsValue(value));
}

} // namespace

void TalvikQuorvel::HandleParameterChange(int paramIdx, iplug::EParamSource, int)
{
  if (paramIdx < 0 || paramIdx >= kParameterCount)
    return;
  iplug::IParam& param = *GetParam(paramIdx);

  // Both channel models always take the same settings.
  const auto toBothChannels = [this, &param](auto set) {
    ApplyUntilSettled(param, [this, &set](double value) {
      for (auto& channel : circuitChannels)
        set(channel, value);
    });
  };

  switch (paramIdx)
  {
    case kParamInput:
      ApplyUntilSettled(param, [this](double decibels) { inputGain = GainFromDecibels(decibels); });
      break;
    case kParamTone:
      toBothChannels([&param](CircuitChannel& channel, double value) { channel.SetTone(param.NormalizedOf(value)); });
      break;
    case kParamLevel:
      toBothChannels([&param](CircuitChannel& channel, double value) { channel.SetLevel(param.NormalizedOf(value)); });
      break;
    case kParamDist:
      toBothChannels([&param](CircuitChannel& channel, double value) { channel.SetDist(param.NormalizedOf(value)); });
      break;
    case kParamAnalogEmulation:
      toBothChannels([](CircuitChannel& channel, double value) { channel.SetAnalogEmulation(SwitchIsOn(value)); });
      break;
    case kParamAnalogHiss:
      toBothChannels([](CircuitChannel& channel, double value) { channel.SetAnalogHiss(SwitchIsOn(value)); });
      break;
    case kParamModType:
      toBothChannels([](CircuitChannel& channel, double value) { channel.SetModType(static_cast<int>(value)); });
      break;
    case kParamLessShrill:
      toBothChannels([](CircuitChannel& channel, double value) { channel.SetLessShrill(SwitchIsOn(value)); });
      break;
    case kParamBypass:
      ApplyUntilSettled(param, [this](double value) { bypassed = SwitchIsOn(value); });
      break;
    case kParamOversampling:
      // The oversampler is rebuilt by the next block, on the audio thread, from the
      // stored choice; a value that leaves the choice in effect as it is rebuilds nothing.
      if (OversamplingChoice() != oversamplingChoiceInEffect.load())
        oversamplingChanged = true;
      break;
    case kParamDryWet:
      ApplyUntilSettled(param, [this, &param](double value) { dryWet = param.NormalizedOf(value); });
      break;
  }
}
