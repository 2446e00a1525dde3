#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace iplug
{

// A growable byte buffer with signed 32-bit sizes and positions, as hosts and preset
// files carry state. Reads are bounds-checked and give -1 as the position of a failed read.
// Not thread-safe; owned by one caller at a time.
class IByteChunk
{
public:
  static constexpr int kFailedRead = -1;

  int Size() const { return static_cast<int>(mBytes.size()); }
  bool Empty() const { return mBytes.empty(); }
  const uint8_t* GetData() const { return mBytes.data(); }
  uint8_t* GetData() { return mBytes.data(); }
  void Clear() { mBytes.clear(); }

  // Appends the bytes and gives the new size.
  int PutBytes(const void* bytes, int count);

  // Appends a value in the machine's byte order (little-endian on every supported target).
  template <typename T>
  int Put(const T& value)
  {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(&value, static_cast<int>(sizeof(T)));
  }

  // Copies count bytes from startPos; gives the position behind them, or -1 when they do
  // not lie wholly inside the chunk (then nothing is copied).
  int GetBytes(void* bytes, int count, int startPos) const;

  template <typename T>
  int Get(T* value, int startPos) const
  {
    static_assert(std::is_trivially_copyable_v<T>);
    return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
  }

  // Whether count bytes from startPos lie inside the chunk, computed without overflow.
  bool Contains(int startPos, int count) const;

  bool operator==(const IByteChunk&) const = default;

private:
  std::vector<uint8_t> mBytes;
};

} // namespace iplug
