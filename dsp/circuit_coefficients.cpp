/*
 * Turns one channel's settings into the filter, drive and clipper coefficients of its model. The
 * mod type picks a voicing, which supplies the cutoffs, drive range, corner drop and clipper A's
 * negative threshold that differ between variants; all other values are shared.
 * DesignCircuitCoefficients reads only its argument and the constants here, so equal settings
 * always give equal coefficients.
 */
#include "dsp/circuit_coefficients.h"

#include <algorithm>

namespace
{

// What distinguishes the circuit variants.
struct Voicing
{
  double inputHighPassHz;
  double toneHighPassHz;
  double clipperANegativeThresholdDb;
  double driveRange;
  double cornerDrop;
};

constexpr Voicing kStandardVoicing{600.0, 3288.0, -17.1, 12.58, 4100.0};
constexpr Voicing kUltraVoicing{300.0, 1539.0, -6.6, 100.0, 12766.0};
constexpr Voicing kVavezaZorVoicing{300.0, 1539.0, -9.3, 100.0, 12766.0};

// Any unlisted mod type falls to the default case and gets the standard voicing.
const Voicing& VoicingOf(int modType)
{
  switch (modType)
  {
  case kModTypeUltra:
    return kUltraVoicing;
  case kModTypeVavezaZor:
    return kVavezaZorVoicing;
  default:
    return kStandardVoicing;
  }
}

constexpr double kClipperARatio = 1000.0;
constexpr double kClipperAPositiveThresholdDb = -17.1;
constexpr double kClipperAEmulatedKneeDb = 6.0;

constexpr double kClipperBRatio = 1000.0;
constexpr double kClipperBPositiveThresholdDb = -9.0;
constexpr double kClipperBNegativeThresholdDb = -3.0;
constexpr double kClipperBPositiveKneeDb = 12.0;
constexpr double kClipperBNegativeKneeDb = 3.0;

} // namespace

CircuitCoefficients DesignCircuitCoefficients(const CircuitSettings& settings)
{
  const Voicing& voicing = VoicingOf(settings.modType);
  const int rate = settings.sampleRate;

  CircuitCoefficients coefficients;
  coefficients.inputHighPass = FirstOrderCoefficients::HighPass(voicing.inputHighPassHz, rate);
  coefficients.dcHighPass = FirstOrderCoefficients::HighPass(10.0, rate);
  coefficients.lessShrillLowPass = FirstOrderCoefficients::LowPass(settings.lessShrill ? 2192.0 : 6577.0, rate);
  coefficients.toneHighPass = FirstOrderCoefficients::HighPass(voicing.toneHighPassHz, rate);
  coefficients.toneLowPass = FirstOrderCoefficients::LowPass(234.0, rate);

  // Drive rises linearly with dist; at dist 1 the standard voicing gives 12.58 + 1 = 13.58, the
  // others 101.
  coefficients.drive = voicing.driveRange * settings.distAmount + 1.0;
  // The corner falls with dist; at dist 1 the standard voicing gives 20000 - 4100 = 15900 Hz, the
  // others 7234 Hz.
  coefficients.corner = 20000.0 - voicing.cornerDrop * settings.distAmount;
  // Normalized by the processing rate and capped; 20000 Hz at 44100 gives 0.4535 and is kept,
  // while 20000 Hz at 32000 gives 0.625 and is held at 0.49.
  coefficients.distortionLowPassFrequency =
      std::min(coefficients.corner / rate, kMaxDistortionLowPassFrequency);

  // Without analog emulation, both halves of clipper A get a hard 0 dB knee.
  const double kneeDb = settings.analogEmulation ? kClipperAEmulatedKneeDb : 0.0;
  coefficients.clipperA.SetRatio(kClipperARatio);
  coefficients.clipperA.SetKneePos(kneeDb);
  coefficients.clipperA.SetKneeNeg(kneeDb);
  coefficients.clipperA.SetThresholdPos(kClipperAPositiveThresholdDb);
  coefficients.clipperA.SetThresholdNeg(voicing.clipperANegativeThresholdDb);

  coefficients.clipperB.SetRatio(kClipperBRatio);
  coefficients.clipperB.SetThresholdPos(kClipperBPositiveThresholdDb);
  coefficients.clipperB.SetThresholdNeg(kClipperBNegativeThresholdDb);
  coefficients.clipperB.SetKneePos(kClipperBPositiveKneeDb);
  coefficients.clipperB.SetKneeNeg(kClipperBNegativeKneeDb);
  return coefficients;
}
