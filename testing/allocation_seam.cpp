/*
 * Replaces the global operator new and delete so that a test can make one allocation of a chosen
 * size fail or wait. The plain and nothrow forms go through Allocate, which counts the call on the
 * current thread and then checks the armed sizes. The aligned forms are only counted. Pausing
 * works as a handshake: the arming call clears both flags, the waiting thread sets gPaused, and
 * ResumePausedAllocation sets gResumed to let it go.
 */
#include "testing/allocation_seam.h"

#include <stdlib.h>

#include <algorithm>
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
thread_local std::size_t tAllocations = 0;

void* Allocate(std::size_t size)
{
  ++tAllocations;
  std::size_t armed = size;
  // The exchange clears the armed size only when it equals this request, so exactly one allocation
  // takes each arming, even across threads; size 0 never matches because 0 means disarmed.
  if (size != 0 && gFailingSize.compare_exchange_strong(armed, 0))
    return nullptr;
  armed = size;
  if (size != 0 && gPausingSize.compare_exchange_strong(armed, 0))
  {
    // Set before waiting, so a test polling AllocationPaused knows the allocation is now blocked.
    gPaused = true;
    while (!gResumed)
      std::this_thread::yield();
  }
  // A zero-byte request gets one byte, so the result is never null, which operator new would take
  // as a failure.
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

std::size_t AllocationsOnThisThread()
{
  return tAllocations;
}

void PauseNextAllocationOfSize(std::size_t size)
{
  // Both flags are cleared before the size is armed, so the handshake starts fresh for this
  // arming.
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

// Over-aligned types come through these; they are only counted.
void* operator new(std::size_t size, std::align_val_t alignment)
{
  ++tAllocations;
  void* memory = nullptr;
  const std::size_t bytes = size == 0 ? 1 : size;
  // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller alignments
  // are raised to it.
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  if (posix_memalign(&memory, align, bytes) != 0)
    throw std::bad_alloc();
  return memory;
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  try
  {
    // Reuses the throwing form and turns its bad_alloc into null.
    return operator new(size, alignment);
  }
  catch (...)
  {
    return nullptr;
  }
}

void operator delete(void* memory, std::align_val_t) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
  std::free(memory);
}
