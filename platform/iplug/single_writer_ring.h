#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace iplug
{

// A fixed ring of UsableEntries entries between one writer thread and one reader thread,
// lock-free and never allocating. One slot stays free so that full and empty differ: the
// writer moves only the write index, the reader only the read index.
template <typename Entry, size_t UsableEntries>
class SingleWriterRing
{
public:
  static constexpr size_t kUsableEntries = UsableEntries;

  // Writer thread. Gives false, and drops the entry, when the ring is full.
  bool Push(const Entry& entry)
  {
    const size_t write = mWriteIndex.load(std::memory_order_relaxed);
    const size_t next = Next(write);
    if (next == mReadIndex.load(std::memory_order_acquire))
      return false;
    mSlots[write] = entry;
    mWriteIndex.store(next, std::memory_order_release);
    return true;
  }

  // Reader thread. Takes the oldest entry; false when the ring is empty.
  bool Pop(Entry& entry)
  {
    const size_t read = mReadIndex.load(std::memory_order_relaxed);
    if (read == mWriteIndex.load(std::memory_order_acquire))
      return false;
    entry = mSlots[read];
    mReadIndex.store(Next(read), std::memory_order_release);
    return true;
  }

private:
  static constexpr size_t kSlots = UsableEntries + 1;
  static constexpr size_t Next(size_t index) { return index + 1 == kSlots ? 0 : index + 1; }

  std::array<Entry, kSlots> mSlots{};
  std::atomic<size_t> mWriteIndex{0};
  std::atomic<size_t> mReadIndex{0};
};

} // namespace iplug
