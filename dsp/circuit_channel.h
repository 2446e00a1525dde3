#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/circuit_chain.h"
#include "dsp/circuit_coefficients.h"
#include "dsp/circuit_settings.h"

// The pedal model for one audio channel, run in place at the processing rate.
//
// Settings arrive on any thread while the audio thread processes. Each setter stores one
// atomic value and then bumps a change counter; Process, when the counter has moved,
// reads one snapshot of all settings and recomputes every coefficient from it, so a
// block never runs on part of one change and part of another. Filter states carry on
// through every change; only a state that is no longer finite is cleared.
class CircuitChannel
{
public:
  // Construction thread: defaults, coefficients for 44100 Hz, and a reseeded hiss sequence.
  CircuitChannel();

  CircuitChannel(const CircuitChannel&) = delete;
  CircuitChannel& operator=(const CircuitChannel&) = delete;

  // Any thread, lock-free: each stores its setting; the next Process works with it.
  void SetSampleRate(int rate);
  void SetModType(int value);
  void SetDist(double dist);
  void SetTone(double tone);
  void SetLevel(double level);
  void SetAnalogEmulation(bool on);
  void SetAnalogHiss(bool on);
  void SetLessShrill(bool on);

  // Audio thread: runs the pedal on `count` samples in place; a count of 0 or less does
  // nothing. With a mix's output, the output gets the mix and the samples are left with
  // no defined content.
  void Process(double* samples, int count, const DryWetMix& mix = {});

  // Audio thread: Process of each channel model on its own buffer, the two side by side
  // in the lanes of one vector; the same samples as two calls of Process, the hiss drawn
  // in the same order (the first channel's `count` draws, then the second's).
  // With sliceFrames between 1 and count, the buffers hold consecutive slices of that
  // length (the last may be shorter), and the result is that of one ProcessPair per
  // slice: the hiss is drawn slice by slice.
  static void ProcessPair(CircuitChannel& first, CircuitChannel& second, double* firstSamples,
                          double* secondSamples, int count, int sliceFrames = 0, const DryWetMix& mix = {});

  // Audio thread: whether every filter state is a finite number. Only samples near the
  // largest double can make one infinite or not a number.
  bool HasFiniteState() const;

  // Audio thread: every filter state back to silence, as after construction; the
  // settings stay.
  void ClearState();

  // Any thread, lock-free: the settings as last stored.
  CircuitSettings Settings() const;

  // Audio thread (or any thread while nothing processes): the settings and coefficients
  // that the last Process worked with (after construction, those of the defaults).
  const CircuitSettings& SettingsInForce() const { return settingsInForce; }
  CircuitCoefficients CoefficientsInForce() const;

private:
  // Both channel models' settings in force and states, for one run of the chain.
  static CircuitRun RunOf(CircuitChannel& first, CircuitChannel& second, double* firstSamples,
                          double* secondSamples, int count, int channelCount, int sliceFrames,
                          const DryWetMix& mix);

  void MarkSettingsChanged();
  void TakeUpChangedSettings();
  void ApplySettings(const CircuitSettings& settings);

  // Written by the setters on any thread.
  std::atomic<double> toneAmount;
  std::atomic<double> levelAmount;
  std::atomic<double> distAmount;
  std::atomic<bool> analogEmulation;
  std::atomic<bool> analogHiss;
  std::atomic<bool> lessShrill;
  std::atomic<int> modType;
  std::atomic<int> sampleRate;
  std::atomic<std::uint64_t> settingsVersion{0};

  // Owned by the audio thread.
  std::uint64_t appliedVersion = 0;
  CircuitSettings settingsInForce;
  CircuitChain chain;
  double drive = 1.0;
  double corner = 20000.0;
};
