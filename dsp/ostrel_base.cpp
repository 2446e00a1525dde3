/*
 * Runs the follower's measurement once per block, stores its level, and reads that level back
 * lock-free.
 */
#include "dsp/ostrel_base.h"

void OstrelBase::Process(double** channels, int count)
{
  StoreLevel(Detect(channels, count));
}

void OstrelBase::SetChannelCount(int n)
{
  channelCount = n;
}

double OstrelBase::GetLevel() const
{
  return levelDb.load(std::memory_order_relaxed);
}
