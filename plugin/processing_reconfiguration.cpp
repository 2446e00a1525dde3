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
  // Taking the flag before the full run keeps a change that arrives during it for the
  // next block, and spares that block a second run for a change this one serves.
  const bool choiceChanged = oversamplingChanged.exchange(false);
  const bool unchanged = static_cast<double>(preparedSampleRate) == GetSampleRate() &&
                         GetBlockSize() == preparedBlockSize && !choiceChanged;
  if (unchanged)
    return;
  PrepareProcessing();
}

int TalvikQuorvel::OversamplingChoice() const
{
  return static_cast<int>(GetParam(kParamOversampling)->Value());
}

int TalvikQuorvel::OversamplingFactorIndex(int choice, int hostRate)
{
  return choice == kOversamplingAuto
           ? FactorIndexOfRatio(AutoOversamplingRatio(hostRate))
           : std::clamp(choice, static_cast<int>(kOversamplingNone), static_cast<int>(kOversampling16x));
}

int TalvikQuorvel::LatencyOfCurrentSettings() const
{
  return iplug::BlockOversampler::LatencyOfFactor(
    OversamplingFactorIndex(OversamplingChoice(), static_cast<int>(GetSampleRate())));
}

void TalvikQuorvel::PrepareProcessing()
{
  preparedSampleRate = static_cast<int>(GetSampleRate());
  preparedBlockSize = GetBlockSize();

  const int choice = OversamplingChoice();
  oversamplingChoiceInEffect = choice;
  // A change stored while the choice was read saw the choice in effect before it, so it
  // may have raised nothing: the next block takes it.
  if (OversamplingChoice() != choice)
    oversamplingChanged = true;
  const int factorIndex = OversamplingFactorIndex(choice, preparedSampleRate);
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
