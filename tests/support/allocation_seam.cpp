/*
 * Replaces global new and delete so a test can make the next allocation of a chosen byte count
 * fail, or hold its thread until released. The arming functions set a size that Allocate clears on
 * its first match, and AllocationPaused and ResumePausedAllocation let the test see a hold and end
 * it.
 */
#include "tests/support/allocation_seam.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{

// 0 when nothing is armed.
std::atomic<std::size_t> gFailingSize{0};
std::atomic<std::size_t> gPausingSize{0};
std::atomic<bool> gPaused{false};
std::atomic<bool> gResumed{false};

void* Allocate(std::size_t size)
{
  std::size_t armed = size;
  // The exchange matches and disarms in one step, so only one allocation, on any thread, is
  // caught.
  if (size != 0 && gFailingSize.compare_exchange_strong(armed, 0))
    return nullptr;
  armed = size;
  if (size != 0 && gPausingSize.compare_exchange_strong(armed, 0))
  {
    gPaused = true;
    while (!gResumed)
      std::this_thread::yield();
  }
  // Zero bytes become one because malloc(0) may return null, which operator new would treat as
  // failure.
  return std::malloc(size == 0 ? 1 : size);
}

} // namespace

namespace talvik::testing
{

void FailNextAllocationOfSize(std::size_t size)
{
  gFailingSize = size;
}

bool AllocationFailureArmed()
{
  return gFailingSize.load() != 0;
}

void PauseNextAllocationOfSize(std::size_t size)
{
  gPaused = false;
  gResumed = false;
  gPausingSize = size;
}

bool AllocationPaused()
{
  return gPaused.load();
}

void ResumePausedAllocation()
{
  gResumed = true;
}

} // namespace talvik::testing

void* operator new(std::size_t size)
{
  if (void* memory = Allocate(size))
    return memory;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return Allocate(size);
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}
