#pragma once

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

// The items of "Mod Type", the three circuit variants.
enum ModType
{
  kModTypeStandard = 0,
  kModTypeUltra,
  kModTypeVavezaZor,
};
