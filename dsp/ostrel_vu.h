#pragma once

#include "dsp/level_smoother.h"
#include "dsp/ostrel_base.h"

// The meter's measurement: the largest magnitude across the channels, raised 3.9 dB so
// that a sine's smoothed full-wave average reads its peak, smoothed by two one-pole
// followers in series (300 ms to within 60 dB), the block's maximum in dB plus 18 dB.
// A steady sine peaking at -18 dBFS reads about 0 dB.
class OstrelVU final : public OstrelBase
{
public:
  static constexpr double kInputScale = 1.566751070108135;

  // Audio thread: see OstrelBase::Detect. Exact silence since the last reset reads
  // negative infinity.
  double Detect(double** channels, int count) override;

  // Reconfiguration thread: both followers settle by 60 dB every 300 ms at this rate.
  void SetSampleRate(int rate) override;

  // Reconfiguration thread: both followers back to 0; the level stays until the next block.
  void Reset() override;

  // Audio thread: whether both followers hold finite numbers (input beyond about 1.1e308
  // overflows them).
  bool HasFiniteState() const;

private:
  LevelSmoother firstSmoother;
  LevelSmoother secondSmoother;
  double levelOffset = 18.0;
};
