// The audio thread must not allocate: counts every global operator new while blocks run.
#include "platform/iplug/oversampler/block_oversampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Both are atomics because the replaced operator new can run on any thread; while counting is
// false, allocations still succeed but are not tallied.
std::atomic<bool> counting{false};
std::atomic<int> allocationCount{0};

// Shared by the throwing forms of operator new: a zero-size request still gets a distinct block
// through malloc(1), and a failed malloc throws bad_alloc instead of returning null.
void* CountedAllocation(std::size_t size)
{
  if (counting.load())
    allocationCount.fetch_add(1);
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

// Counts allocations made while body runs.
template <typename Body>
int CountAllocations(Body&& body)
{
  // The counter is zeroed before counting is enabled; since it is global, only one body can be
  // measured at a time.
  allocationCount = 0;
  counting = true;
  body();
  counting = false;
  return allocationCount.load();
}
} // namespace

// Replacing the global forms means every allocation in the test binary goes through the counter,
// including those made inside gtest and the standard library; the delete forms pair with malloc by
// calling free.
void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  if (counting.load())
    allocationCount.fetch_add(1);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace
{
TEST(BlockOversamplerAllocation, ProcessingAllocatesNothingAtAnyFactorOrBlockSize)
{
  std::vector<double> left(512, 0.5), right(512, -0.5), outLeft(512), outRight(512);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  // Each oversampler is built, set to its factor and reset outside the counted region, so only the
  // ProcessOversampled calls are measured.
  for (int factorIndex = 0; factorIndex <= 4; ++factorIndex)
  {
    iplug::BlockOversampler oversampler;
    oversampler.SetOversamplingFactor(factorIndex);
    oversampler.ResetOversampler(512);
    double sum = 0.0;
    const int allocations = CountAllocations([&] {
      // Blocks of 1, 17, 256 and 512 frames with one and then two channels, all within the 512
      // frames prepared above.
      for (const int frames : {1, 17, 256, 512})
        for (int channels = 1; channels <= 2; ++channels)
          oversampler.ProcessOversampled(inputs, outputs, frames, channels, channels,
                                         [&](double** in, double** out, int n) {
                                           for (int index = 0; index < n; ++index)
                                           {
                                             out[0][index] = in[0][index];
                                             out[1][index] = in[1][index];
                                             sum += in[0][index];
                                           }
                                         });
    });
    EXPECT_EQ(allocations, 0) << "factor index " << factorIndex;
  }
}

// A reconfiguration can run on the audio thread: once memory for a block size exists,
// a factor change or a reset for that size or less must not allocate again.
TEST(BlockOversamplerAllocation, ReconfiguringWithinThePreparedSizeAllocatesNothing)
{
  iplug::BlockOversampler oversampler;
  oversampler.ResetOversampler(1024);
  // After the 1024-frame reset above, every factor change and reset in here, from index 4 down to
  // 0, must reuse memory that already exists.
  const int allocations = CountAllocations([&] {
    for (int factorIndex = 4; factorIndex >= 0; --factorIndex)
    {
      oversampler.SetOversamplingFactor(factorIndex);
      oversampler.ResetOversampler(1024);
      oversampler.ResetOversampler(64);
    }
  });
  EXPECT_EQ(allocations, 0);
}
} // namespace
