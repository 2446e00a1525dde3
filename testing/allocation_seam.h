#pragma once

#include <cstddef>

// A test-only seam in the global allocator, for the programs that link the
// talvik_test_allocation_seam object library: the next allocation of an armed size fails
// as a construction does when memory runs out, or waits until it is resumed, so that a
// test can look at what holds while a construction is under way; and each thread's
// allocations are counted, so that a test can tell that a call allocates nothing.
namespace talvik::testing
{

void FailNextAllocationOfSize(std::size_t size);
// Whether an armed failure is still waiting for its allocation.
bool AllocationFailureArmed();

// How many allocations this thread has made so far, through every form of operator new.
std::size_t AllocationsOnThisThread();

void PauseNextAllocationOfSize(std::size_t size);
// Whether the armed allocation has started waiting.
bool AllocationPaused();
void ResumePausedAllocation();

} // namespace talvik::testing
