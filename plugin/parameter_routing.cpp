#include <cmath>

#include "plugin/talvik_quorvel.h"

namespace
{

// 10^(dB/20), as the pedal's gain stages are specified.
double GainFromDecibels(double decibels)
{
  return std::exp(decibels * 0.1151292546497);
}

bool SwitchIsOn(const iplug::IParam& param)
{
  return param.Value() >= 0.5;
}

} // namespace

void TalvikQuorvel::HandleParameterChange(int paramIdx, iplug::EParamSource, int)
{
  if (paramIdx < 0 || paramIdx >= kParameterCount)
    return;
  const iplug::IParam& param = *GetParam(paramIdx);

  switch (paramIdx)
  {
    case kParamInput:
      inputGain = GainFromDecibels(param.Value());
      break;
    case kParamTone:
      for (auto& channel : circuitChannels)
        channel.SetTone(param.GetNormalized());
      break;
    case kParamLevel:
      for (auto& channel : circuitChannels)
        channel.SetLevel(param.GetNormalized());
      break;
    case kParamDist:
      for (auto& channel : circuitChannels)
        channel.SetDist(param.GetNormalized());
      break;
    case kParamAnalogEmulation:
      for (auto& channel : circuitChannels)
        channel.SetAnalogEmulation(SwitchIsOn(param));
      break;
    case kParamAnalogHiss:
      for (auto& channel : circuitChannels)
        channel.SetAnalogHiss(SwitchIsOn(param));
      break;
    case kParamModType:
      for (auto& channel : circuitChannels)
        channel.SetModType(static_cast<int>(param.Value()));
      break;
    case kParamLessShrill:
      for (auto& channel : circuitChannels)
        channel.SetLessShrill(SwitchIsOn(param));
      break;
    case kParamBypass:
      bypassed = SwitchIsOn(param);
      break;
    case kParamOversampling:
      // The oversampler is rebuilt by the next block, on the audio thread.
      oversamplingChanged = true;
      break;
    case kParamDryWet:
      dryWet = param.GetNormalized();
      break;
  }
}
