// What a host hears of the way up and down with a callback that changes nothing:
// the delay it compensates, the flatness of the pass band, and what is left of
// images and aliases. The filters work in normalised frequency, so flatness and
// rejection are measured at one rate; the delay at 1 kHz at each common rate.
#include "platform/iplug/oversampler/block_oversampler.h"
#include "platform/iplug/oversampler/oversampler_measurement.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace iplug::oversampler_measurement;

constexpr double kRate = 48000.0;
constexpr double kPassbandEdge = 0.40;
constexpr double kStopbandEdge = 0.60;
constexpr double kFlatnessDb = 0.1;
constexpr double kRejectionDb = 100.0;

std::string FactorName(int factorIndex) { return std::to_string(1 << factorIndex) + "x"; }

// Leaves the sweep as a CSV file when a check fails, so it can be plotted.
void ReportSweep(const std::vector<LevelAtFrequency>& levels, const std::string& name)
{
  const std::string path = ::testing::TempDir() + name + ".csv";
  if (WriteCsv(levels, path.c_str()))
    ADD_FAILURE() << "sweep written to " << path;
}

class OversamplerDelay : public ::testing::TestWithParam<std::tuple<int, double>>
{
};

TEST_P(OversamplerDelay, IsTheStatedLatencyAtOneKilohertz)
{
  const auto [factorIndex, sampleRate] = GetParam();
  EXPECT_NEAR(MeasurePhaseDelay(factorIndex, sampleRate, 1000.0), iplug::BlockOversampler::kOversampledLatency, 0.5);
  EXPECT_NEAR(MeasureGroupDelay(factorIndex, sampleRate, 1000.0), iplug::BlockOversampler::kOversampledLatency, 0.5);
}

INSTANTIATE_TEST_SUITE_P(EveryFactorAndRate, OversamplerDelay,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(44100.0, 48000.0, 96000.0)),
                         [](const auto& nameInfo) {
                           return FactorName(std::get<0>(nameInfo.param)) + "At" +
                                  std::to_string(static_cast<int>(std::get<1>(nameInfo.param)));
                         });

class OversamplerResponse : public ::testing::TestWithParam<int>
{
};

TEST_P(OversamplerResponse, IsFlatToFortyPercentOfTheRate)
{
  const std::vector<LevelAtFrequency> levels = MeasurePassband(GetParam(), kRate, kPassbandEdge, 100);
  const LevelAtFrequency worst = FurthestFromUnity(levels);
  EXPECT_NEAR(worst.levelDb, 0.0, kFlatnessDb) << "at " << worst.frequency << " Hz";
  if (HasFailure())
    ReportSweep(levels, "passband_" + FactorName(GetParam()));
}

TEST_P(OversamplerResponse, LeavesNoImageFromSixtyPercentOfTheRateUp)
{
  const std::vector<LevelAtFrequency> levels = MeasureImages(GetParam(), kRate, kStopbandEdge, 128);
  const LevelAtFrequency worst = Loudest(levels);
  EXPECT_LE(worst.levelDb, -kRejectionDb) << "for the tone at " << worst.frequency << " Hz";
  if (HasFailure())
    ReportSweep(levels, "images_" + FactorName(GetParam()));
}

TEST_P(OversamplerResponse, LetsNoAliasThroughFromSixtyPercentOfTheRateUp)
{
  const std::vector<LevelAtFrequency> levels = MeasureAliases(GetParam(), kRate, kStopbandEdge, 300);
  const LevelAtFrequency worst = Loudest(levels);
  EXPECT_LE(worst.levelDb, -kRejectionDb) << "for the oversampled tone at " << worst.frequency << " Hz";
  if (HasFailure())
    ReportSweep(levels, "aliases_" + FactorName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryFactor, OversamplerResponse, ::testing::Values(1, 2, 3, 4),
                         [](const auto& nameInfo) { return FactorName(nameInfo.param); });

} // namespace
