#pragma once

#include <array>

// All-pass coefficients of the four 2x half-band stages, in ascending order.
// Made by design_half_bands.py (elliptic half-bands, closed-form design);
// run it to see each stage's pass band, stop band, rejection and delay.
// Stage 1 and 2 widths are tuned so that their low-frequency group delays are
// 3.5 and 3.0 samples at their own rate: the 2x and 4x totals then land on
// whole top-rate samples, and a short delay makes every factor 5 host samples.
namespace iplug::half_band_coefficients
{

// At 2x: pass to 0.217, stop from 0.283 of the 2x rate, 102.7 dB, delay 3.5 samples.
inline constexpr std::array<double, 7> kStage1{
    0.038759786937419258, 0.14470540084433167, 0.29286670078378013, 0.4565247802298254,
    0.617591361401301,    0.77034452742688508, 0.92078407479655366};

// At 4x: pass to 0.179, stop from 0.321 of the 4x rate, 102.1 dB, delay 3.0 samples.
inline constexpr std::array<double, 5> kStage2{
    0.042670824502257898, 0.16240839387722183, 0.34069848635391214, 0.56315094092256768,
    0.83476695325270378};

// At 8x: pass to 0.100, stop from 0.400 of the 8x rate, 104.4 dB, delay 2.165 samples.
inline constexpr std::array<double, 3> kStage3{
    0.062735752954034898, 0.26373233391150247, 0.66581509060708177};

// At 16x: pass to 0.050, stop from 0.450 of the 16x rate, 104.1 dB, delay 1.604 samples.
inline constexpr std::array<double, 2> kStage4{0.10991896250914232, 0.53606090603365453};

} // namespace iplug::half_band_coefficients
