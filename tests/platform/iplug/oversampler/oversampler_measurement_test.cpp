// The measurements must see what they are meant to see, or the response tests prove nothing.
#include "platform/iplug/oversampler/oversampler_measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using namespace iplug::oversampler_measurement;

TEST(ToneFit, RecoversAmplitudeAndPhaseFromAnyStartingIndex)
{
  const double cyclesPerSample = 1000.0 / 44100.0;
  const long firstIndex = 12345;
  std::vector<double> samples(3000);
  for (std::size_t index = 0; index < samples.size(); ++index)
    samples[index] = 0.7 * std::sin(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(firstIndex + static_cast<long>(index)) + 0.3);
  const ToneFit fit = FitTone(samples.data(), static_cast<int>(samples.size()), cyclesPerSample, firstIndex);
  EXPECT_NEAR(fit.amplitude, 0.7, 1e-9);
  EXPECT_NEAR(fit.phase, 0.3, 1e-9);
}

// Below the stop band the oversampled signal holds the tone itself, and a tone written
// in the pass band comes out at full level: both must read as about 0 dB.
TEST(RejectionMeasurement, SeesContentThatIsNotRejected)
{
  EXPECT_NEAR(Loudest(MeasureImages(2, 48000.0, 0.30, 16)).levelDb, 0.0, 0.5);
  EXPECT_NEAR(Loudest(MeasureAliases(2, 48000.0, 0.10, 16)).levelDb, 0.0, 0.5);
}

} // namespace
