#include <algorithm>

#include "plugin/talvik_quorvel.h"

namespace
{

// "Auto" picks the highest ratio up to 8 that keeps the processing rate near 384 kHz.
int AutoOversamplingRatio(int hostRate)
{
  const int quotient = hostRate > 0 ? 384000 / hostRate : 0;
  if (quotient >= 8)
    return 8;
  if (quotient >= 4)
    return 4;
  if (quotient >= 2)
    return 2;
  return 1;
}

int FactorIndexOfRatio(int ratio)
{
  int index = 0;
  while ((1 << index) < ratio)
    ++index;
  return index;
}

} // namespace

void TalvikQuorvel::ReconfigureProcessing()
{
  const bool unchanged = static_cast<double>(preparedSampleRate) == GetSampleRate() &&
                         GetBlockSize() == preparedBlockSize && !oversamplingChanged.load();
  if (unchanged)
    return;
  PrepareProcessing();
}

int TalvikQuorvel::OversamplingFactorIndex(int hostRate) const
{
  const int choice = static_cast<int>(GetParam(kParamOversampling)->Value());
  return choice == kOversamplingAuto
           ? FactorIndexOfRatio(AutoOversamplingRatio(hostRate))
           : std::clamp(choice, static_cast<int>(kOversamplingNone), static_cast<int>(kOversampling16x));
}

int TalvikQuorvel::LatencyOfCurrentSettings() const
{
  return iplug::BlockOversampler::LatencyOfFactor(OversamplingFactorIndex(static_cast<int>(GetSampleRate())));
}

void TalvikQuorvel::PrepareProcessing()
{
  preparedSampleRate = static_cast<int>(GetSampleRate());
  preparedBlockSize = GetBlockSize();

  const int factorIndex = OversamplingFactorIndex(preparedSampleRate);
  oversampler.SetOversamplingFactor(factorIndex);
  oversamplingMultiplier = oversampler.GetRatio();

  oversampler.ResetOversampler(preparedBlockSize);
  for (auto& gained : gainedInputs)
    gained.resize(static_cast<size_t>(std::max(preparedBlockSize, 1)));
  ReportLatency(iplug::BlockOversampler::LatencyOfFactor(factorIndex));

  for (auto& channel : circuitChannels)
    channel.SetSampleRate(oversamplingMultiplier * preparedSampleRate);

  levelMeter.SetSampleRate(preparedSampleRate);
  levelMeter.Reset();

  if (GetHost() == iplug::kHostLogic)
    SetTailSize(0xFFFFFF);
}
