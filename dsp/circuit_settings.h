#pragma once

// The circuit variants of the pedal; any other value is stored as given and voiced as
// kModTypeStandard.
enum ModType : int
{
  kModTypeStandard = 0,
  kModTypeUltra = 1,
  kModTypeVavezaZor = 2,
};

// Everything the user and the host set on one channel model, with the plug-in's
// parameter defaults. The caller clamps tone, level and dist to 0..1.
struct CircuitSettings
{
  double toneAmount = 0.5;
  double levelAmount = 0.5;
  double distAmount = 0.0;
  bool analogEmulation = true;
  bool analogHiss = true;
  bool lessShrill = false;
  int modType = kModTypeStandard;
  // The processing rate: the host rate times the oversampling multiplier.
  int sampleRate = 44100;

  bool operator==(const CircuitSettings&) const = default;
};
