// Counts every allocation of the process, to show that the audio-thread operations make none.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/circuit_channel.h"
#include "dsp/ostrel_vu.h"
#include "dsp/soft_knee_clipper.h"

namespace
{
// Atomic, so allocations made on any thread are counted without a data race; the count covers the
// whole process, not only the measured lambda.
std::atomic<long> allocationCount{0};
} // namespace

// Kept out of line so the compiler does not pair the malloc and free across call sites.
[[gnu::noinline]] void* operator new(std::size_t size)
{
  ++allocationCount;
  // malloc(0) may return null, which here would be taken as failure and throw, so a zero-size
  // request asks for one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size))
  {
    return memory;
  }
  throw std::bad_alloc();
}

// Frees are not counted; both the plain and the sized delete return memory to free to match the
// malloc in operator new.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
  std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

namespace
{

// Keeps a test allocation observable.
void* volatile allocationSink = nullptr;

// Gives the difference of two loads of the counter, so only allocations made between them count.
template <typename Work>
long AllocationsDuring(Work&& work)
{
  const long before = allocationCount.load();
  work();
  return allocationCount.load() - before;
}

TEST(AllocationTest, CountsTheAllocationsItIsShown)
{
  // Volatile length and the sink keep the vector's size unknown at compile time and its buffer in
  // use, so its single allocation cannot be removed; this shows the counter sees real allocations.
  volatile std::size_t length = 16;
  const long allocations = AllocationsDuring([&] {
    std::vector<double> buffer(length);
    allocationSink = buffer.data();
  });
  EXPECT_EQ(allocations, 1);
}

TEST(AllocationTest, CircuitChannelSettersAndProcessAllocateNothing)
{
  CircuitChannel channel;
  // Built outside the lambda, so the block's own allocation is not counted.
  std::vector<double> block(512, 0.25);
  const long allocations = AllocationsDuring([&] {
    for (bool emulation : {true, false})
    {
      channel.SetSampleRate(88200);
      channel.SetModType(kModTypeUltra);
      channel.SetDist(0.7);
      channel.SetTone(0.3);
      channel.SetLevel(0.8);
      channel.SetAnalogEmulation(emulation);
      channel.SetAnalogHiss(true);
      channel.SetLessShrill(true);
      channel.Process(block.data(), static_cast<int>(block.size()));
      channel.Process(block.data(), static_cast<int>(block.size()));
    }
  });
  EXPECT_EQ(allocations, 0);
}

TEST(AllocationTest, SoftKneeClipperAllocatesNothing)
{
  SoftKneeClipper clipper;
  clipper.SetRatio(1000.0);
  clipper.SetThresholdPos(-17.1);
  std::vector<double> block(512, 0.5);
  const long allocations = AllocationsDuring([&] {
    // Volatile keeps the ComputeGain call from being dropped as unused.
    volatile double gain = clipper.ComputeGain(0.5);
    static_cast<void>(gain);
    clipper.Process(block.data(), static_cast<int>(block.size()));
  });
  EXPECT_EQ(allocations, 0);
}

TEST(AllocationTest, LevelFollowerAllocatesNothing)
{
  OstrelVU meter;
  meter.SetSampleRate(44100);
  meter.Reset();
  std::vector<double> left(512, 0.5);
  std::vector<double> right(512, -0.25);
  double* channels[] = {left.data(), right.data()};
  const long allocations = AllocationsDuring([&] {
    meter.Detect(channels, 512);
    meter.Process(channels, 512);
    static_cast<void>(meter.GetLevel());
  });
  EXPECT_EQ(allocations, 0);
}

} // namespace
