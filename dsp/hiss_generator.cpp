/*
 * Holds the process-wide hiss counter and hands out runs of it. Each reservation moves the counter
 * past its whole span in one relaxed atomic add, so concurrent callers get separate runs. Reseed
 * overwrites the counter.
 */
#include "dsp/hiss_generator.h"

#include <atomic>
#include <ctime>

namespace
{

std::atomic<std::uint64_t> sharedCounter{0};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

} // namespace

void HissGenerator::ReseedFromClock()
{
  Reseed(static_cast<std::uint64_t>(std::time(nullptr)));
}

void HissGenerator::Reseed(std::uint64_t seed)
{
  sharedCounter.store(seed, std::memory_order_relaxed);
}

HissDraws HissGenerator::Reserve(int count)
{
  const std::uint64_t span = static_cast<std::uint64_t>(count) * HissDraws::kCounterIncrement;
  return HissDraws(sharedCounter.fetch_add(span, std::memory_order_relaxed));
}
