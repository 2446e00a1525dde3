#pragma once

#include <atomic>

// Keeps the meter level in dB and runs one measurement per block. The level crosses
// threads as one atomic double, so a reader always sees a whole value, old or new.
// Held by value as its concrete follower: the destructor is protected and not virtual,
// so the base cannot be deleted through.
class OstrelBase
{
public:
  OstrelBase(const OstrelBase&) = delete;
  OstrelBase& operator=(const OstrelBase&) = delete;

  // Audio thread: measures one block of `count` frames; the samples are left unchanged.
  void Process(double** channels, int count);

  // Audio thread: the number of channels the measurement reads from now on.
  void SetChannelCount(int n);

  // Any thread, lock-free: the last measured level in dB (-120 before the first block).
  virtual double GetLevel() const;

  // Audio thread: measures `count` frames, stores the level and returns it.
  virtual double Detect(double** channels, int count) = 0;

  // Reconfiguration thread, while nothing is measured: timing for the host rate.
  virtual void SetSampleRate(int rate) = 0;

  // Reconfiguration thread, while nothing is measured: clears the measurement's state
  // but keeps the level until the next block.
  virtual void Reset() = 0;

protected:
  OstrelBase() = default;
  ~OstrelBase() = default;

  void StoreLevel(double level) { levelDb.store(level, std::memory_order_relaxed); }
  int ChannelCount() const { return channelCount; }

private:
  static_assert(std::atomic<double>::is_always_lock_free);

  std::atomic<double> levelDb{-120.0};
  int channelCount = 2;
};
