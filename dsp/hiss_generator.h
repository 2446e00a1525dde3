#pragma once

#include <cstdint>

// A run of consecutive draws taken from the process-wide hiss sequence. Owned by the
// thread that reserved it; stepping it touches nothing shared.
class HissDraws
{
public:
  // The golden-ratio step of splitmix64 between two draws.
  static constexpr std::uint64_t kCounterIncrement = 0x9E3779B97F4A7C15ULL;

  explicit HissDraws(std::uint64_t firstCounter) : counter(firstCounter) {}

  // The counter the next draw steps from.
  std::uint64_t Counter() const { return counter; }

  // Passes over `count` draws, as if Next had been called that many times.
  void Skip(int count) { counter += static_cast<std::uint64_t>(count) * kCounterIncrement; }

  // Next value, evenly spread over [-1, 1] in single precision.
  float Next()
  {
    counter += kCounterIncrement;
    // 31 random bits mapped as the 31-bit rand of the macOS build: r * 2^-30 - 1.
    // (r - 2^30) * 2^-30 is r * 2^-30 - 1; the one rounding to single precision happens
    // in the conversion of the whole number, and the power-of-two scaling is exact.
    const std::int64_t r = static_cast<std::int64_t>(Mix(counter) >> 33);
    return static_cast<float>(r - (std::int64_t{1} << 30)) * 0x1p-30f;
  }

private:
  // The splitmix64 finalizer.
  static std::uint64_t Mix(std::uint64_t z)
  {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  std::uint64_t counter;
};

// The one hiss sequence that every channel of every instance in the process draws from.
// The C library's rand takes a lock, so the sequence is counter based and its counter is
// one atomic: a block reserves all its draws with a single atomic add.
class HissGenerator
{
public:
  // Any thread, lock-free: restarts the sequence from the calendar time in seconds, so
  // the hiss differs from run to run.
  static void ReseedFromClock();

  // Any thread, lock-free: restarts the sequence from a given seed.
  static void Reseed(std::uint64_t seed);

  // Any thread, lock-free: the next `count` (0 or more) draws of the sequence, for the
  // caller alone; later reservations continue after them.
  static HissDraws Reserve(int count);
};
