#pragma once

// The fixed gains of the pedal's chain, as voiced.

// Against denormal numbers in the recursive sections.
inline constexpr double kAntiDenormal = 1e-23;
// About -16 dB and +16 dB, as voiced (not the exact powers of ten).
inline constexpr double kInputPad = 0.158489;
inline constexpr double kOutputMakeUp = 6.30957;
inline constexpr double kGainStage = 63.0;
inline constexpr double kHissAmplitude = 1e-5;
