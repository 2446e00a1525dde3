#pragma once

#include <vector>

// Measurements of BlockOversampler's way up and down with sine tones, in the
// terms a host sees: delay in host samples, level in dB relative to the tone.
// Every measurement runs a fresh mono oversampler; not for the audio thread.
namespace iplug::oversampler_measurement
{

struct ToneFit
{
  double amplitude;
  double phase; // radians, of sin(omega n + phase)
};

// Least-squares fit of a sine at a frequency given in cycles per sample to samples,
// whose first element is at sample index firstIndex.
ToneFit FitTone(const double* samples, int count, double cyclesPerSample, long firstIndex);

// Delay, in host samples, that the tone's phase shows after up- and down-sampling
// with a callback that copies its input to its output.
double MeasurePhaseDelay(int factorIndex, double sampleRate, double frequency);

// Group delay, in host samples, from the phases of two tones close around frequency.
double MeasureGroupDelay(int factorIndex, double sampleRate, double frequency);

struct LevelAtFrequency
{
  double frequency; // Hz
  double levelDb;
};

// Gain of the way up and down for tones from low frequencies to upToFraction of the rate.
std::vector<LevelAtFrequency> MeasurePassband(int factorIndex, double sampleRate, double upToFraction,
                                              int toneCount);

// For tones across the host band: the loudest part of the oversampled signal (as the
// callback sees it) at or above fromFraction of the host rate, relative to the tone.
// Reported at the tone's frequency.
std::vector<LevelAtFrequency> MeasureImages(int factorIndex, double sampleRate, double fromFraction,
                                            int toneCount);

// For tones written by the callback at oversampled frequencies from fromFraction of the
// host rate to the oversampled Nyquist: the level that reaches the host-rate output,
// relative to the tone. Reported at the oversampled tone's frequency.
std::vector<LevelAtFrequency> MeasureAliases(int factorIndex, double sampleRate, double fromFraction,
                                             int toneCount);

// The point with the highest level, or with the largest distance from 0 dB; levels must not be empty.
LevelAtFrequency Loudest(const std::vector<LevelAtFrequency>& levels);
LevelAtFrequency FurthestFromUnity(const std::vector<LevelAtFrequency>& levels);

// Writes "frequency,level_db" lines; returns whether the file was written.
bool WriteCsv(const std::vector<LevelAtFrequency>& levels, const char* path);

} // namespace iplug::oversampler_measurement
