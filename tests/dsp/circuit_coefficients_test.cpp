/*
 * Checks DesignCircuitCoefficients against tabulated values for default settings changed in one or
 * a few fields. It covers the filter poles for each mod type at 44100 Hz, the less-shrill corner
 * at two rates, the drive and corner for each dist and mod type, the thresholds and knees of both
 * clippers, and the distortion low-pass, whose normalized frequency is held below half the rate
 * while the voiced corner keeps its value. A mod type of 3 is expected to give Standard's values
 * throughout.
 */
#include "dsp/circuit_coefficients.h"

#include <array>

#include <gtest/gtest.h>

namespace
{

// Only mod type, dist and rate differ from the default settings; every other field keeps its
// default.
CircuitSettings SettingsFor(int modType, double dist = 0.0, int sampleRate = 44100)
{
  CircuitSettings settings;
  settings.modType = modType;
  settings.distAmount = dist;
  settings.sampleRate = sampleRate;
  return settings;
}

TEST(CircuitCoefficientsTest, FilterPolesAt44100HzFollowTheModType)
{
  struct Case
  {
    int modType;
    double inputHighPass;
    double toneHighPass;
  };
  // Ultra and VavezaZor share their high-pass values, and mod type 3 gets Standard's.
  const std::array cases{
      Case{kModTypeStandard, 0.918066, 0.625965},
      Case{kModTypeUltra, 0.958158, 0.803105},
      Case{kModTypeVavezaZor, 0.958158, 0.803105},
      Case{3, 0.918066, 0.625965},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.modType);
    const CircuitCoefficients coefficients = DesignCircuitCoefficients(SettingsFor(c.modType));
    EXPECT_NEAR(coefficients.inputHighPass.a1, c.inputHighPass, 5e-7);
    EXPECT_NEAR(coefficients.toneHighPass.a1, c.toneHighPass, 5e-7);
    // The tone low-pass, DC high-pass and less-shrill low-pass are the same for every mod type.
    EXPECT_NEAR(coefficients.toneLowPass.a1, 0.967210, 5e-7);
    EXPECT_NEAR(coefficients.dcHighPass.a1, 0.998576, 5e-7);
    EXPECT_NEAR(coefficients.lessShrillLowPass.a1, 0.391777, 5e-7);
  }
}

TEST(CircuitCoefficientsTest, LessShrillLowersItsLowPassCorner)
{
  CircuitSettings settings;
  settings.lessShrill = true;
  EXPECT_NEAR(DesignCircuitCoefficients(settings).lessShrillLowPass.a1, 0.731757, 5e-7);
  settings.sampleRate = 88200;
  // exp(-2 pi 2192 / 88200)
  EXPECT_NEAR(DesignCircuitCoefficients(settings).lessShrillLowPass.a1, 0.855428, 5e-7);
}

TEST(CircuitCoefficientsTest, DriveAndCornerFollowDistAndModType)
{
  struct Case
  {
    int modType;
    double dist;
    double drive;
    double corner;
  };
  const std::array cases{
      Case{kModTypeStandard, 0.0, 1.0, 20000.0},  Case{kModTypeStandard, 0.5, 7.29, 17950.0},
      Case{kModTypeStandard, 1.0, 13.58, 15900.0}, Case{kModTypeUltra, 0.0, 1.0, 20000.0},
      Case{kModTypeUltra, 0.5, 51.0, 13617.0},     Case{kModTypeUltra, 1.0, 101.0, 7234.0},
      Case{kModTypeVavezaZor, 0.0, 1.0, 20000.0},  Case{kModTypeVavezaZor, 0.5, 51.0, 13617.0},
      Case{kModTypeVavezaZor, 1.0, 101.0, 7234.0}, Case{3, 0.0, 1.0, 20000.0},
      Case{3, 0.5, 7.29, 17950.0},                 Case{3, 1.0, 13.58, 15900.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "ModType " << c.modType << ", dist " << c.dist);
    const CircuitCoefficients coefficients = DesignCircuitCoefficients(SettingsFor(c.modType, c.dist));
    EXPECT_NEAR(coefficients.drive, c.drive, 1e-9);
    EXPECT_NEAR(coefficients.corner, c.corner, 1e-9);
    EXPECT_DOUBLE_EQ(coefficients.distortionLowPassFrequency, c.corner / 44100.0);
  }
  // For Standard at dist 0 the corner is 20000, which at 44100 gives 20000 / 44100 = 0.453515.
  EXPECT_NEAR(DesignCircuitCoefficients(SettingsFor(kModTypeStandard)).distortionLowPassFrequency, 0.453515, 5e-7);
}

TEST(CircuitCoefficientsTest, ClipperAThresholdFollowsModTypeAndKneeFollowsEmulationWhileClipperBStays)
{
  struct Case
  {
    int modType;
    bool analogEmulation;
    double negativeThreshold;
    double knee;
  };
  const std::array cases{
      Case{kModTypeStandard, true, -17.1, 6.0}, Case{kModTypeUltra, true, -6.6, 6.0},
      Case{kModTypeVavezaZor, true, -9.3, 6.0}, Case{3, true, -17.1, 6.0},
      Case{kModTypeStandard, false, -17.1, 0.0}, Case{kModTypeUltra, false, -6.6, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "ModType " << c.modType << ", emulation " << c.analogEmulation);
    CircuitSettings settings = SettingsFor(c.modType);
    settings.analogEmulation = c.analogEmulation;
    const SoftKneeClipper& clipperA = DesignCircuitCoefficients(settings).clipperA;
    // Ratio and positive threshold are fixed; only the negative threshold follows the mod type,
    // and the knee is 6 with emulation and 0 without.
    EXPECT_EQ(clipperA.Ratio(), 1000.0);
    EXPECT_EQ(clipperA.ThresholdPos(), -17.1);
    EXPECT_EQ(clipperA.ThresholdNeg(), c.negativeThreshold);
    EXPECT_EQ(clipperA.KneePos(), c.knee);
    EXPECT_EQ(clipperA.KneeNeg(), c.knee);
    // Clipper B has the same ratio, thresholds and knees in every case.
    const SoftKneeClipper& clipperB = DesignCircuitCoefficients(settings).clipperB;
    EXPECT_EQ(clipperB.Ratio(), 1000.0);
    EXPECT_EQ(clipperB.ThresholdPos(), -9.0);
    EXPECT_EQ(clipperB.ThresholdNeg(), -3.0);
    EXPECT_EQ(clipperB.KneePos(), 12.0);
    EXPECT_EQ(clipperB.KneeNeg(), 3.0);
  }
}

TEST(CircuitCoefficientsTest, DistortionLowPassIsHeldBelowHalfTheRate)
{
  struct Case
  {
    int sampleRate;
    int modType;
    double dist;
    double normalizedFrequency;
  };
  const std::array cases{
      Case{22050, kModTypeStandard, 0.0, kMaxDistortionLowPassFrequency},
      Case{22050, kModTypeUltra, 1.0, 7234.0 / 22050.0},
      Case{32000, kModTypeStandard, 0.0, kMaxDistortionLowPassFrequency},
      Case{32000, kModTypeUltra, 1.0, 7234.0 / 32000.0},
      Case{40000, kModTypeStandard, 0.0, kMaxDistortionLowPassFrequency},
      Case{44100, kModTypeStandard, 0.0, 20000.0 / 44100.0},
      Case{88200, kModTypeStandard, 0.0, 20000.0 / 88200.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, ModType " << c.modType << ", dist " << c.dist);
    const CircuitCoefficients coefficients = DesignCircuitCoefficients(SettingsFor(c.modType, c.dist, c.sampleRate));
    EXPECT_DOUBLE_EQ(coefficients.distortionLowPassFrequency, c.normalizedFrequency);
    // The designed frequency is below 0.5 in every case, including the held ones.
    EXPECT_LT(coefficients.distortionLowPassFrequency, 0.5);
  }
  // The voiced corner stays as it is; only the filter's set-up is held.
  EXPECT_EQ(DesignCircuitCoefficients(SettingsFor(kModTypeStandard, 0.0, 32000)).corner, 20000.0);
}

} // namespace
