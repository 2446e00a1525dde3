#pragma once

// "Mod Type" holds a ModType, the circuit variant of the pedal model.
#include "dsp/circuit_settings.h"

// The eleven parameters by index: hosts and the page address them so, the state by name.
enum ParameterIndex
{
  kParamInput = 0,
  kParamTone,
  kParamLevel,
  kParamDist,
  kParamAnalogEmulation,
  kParamAnalogHiss,
  kParamModType,
  kParamLessShrill,
  kParamBypass,
  kParamOversampling,
  kParamDryWet,
  kParameterCount
};

// The items of "Oversampling".
enum OversamplingChoice
{
  kOversamplingNone = 0,
  kOversampling2x,
  kOversampling4x,
  kOversampling8x,
  kOversampling16x,
  kOversamplingAuto,
};
