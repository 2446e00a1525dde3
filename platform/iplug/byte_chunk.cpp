/*
 * Appends and reads raw bytes of a growable buffer, with every read checked against its end.
 */
#include "platform/iplug/byte_chunk.h"

namespace iplug
{

int IByteChunk::PutBytes(const void* bytes, int count)
{
  if (count > 0)
  {
    const auto* first = static_cast<const uint8_t*>(bytes);
    mBytes.insert(mBytes.end(), first, first + count);
  }
  return Size();
}

bool IByteChunk::Contains(int startPos, int count) const
{
  if (startPos < 0 || count < 0)
    return false;
  // Widened to 64 bits so that a start near the int maximum plus a count cannot overflow. A read
  // ending exactly at the end passes.
  return static_cast<int64_t>(startPos) + count <= static_cast<int64_t>(mBytes.size());
}

int IByteChunk::GetBytes(void* bytes, int count, int startPos) const
{
  if (!Contains(startPos, count))
    return kFailedRead;
  if (count > 0)
    std::memcpy(bytes, mBytes.data() + startPos, static_cast<size_t>(count));
  // Returns the position after the bytes read, so reads can be chained.
  return startPos + count;
}

} // namespace iplug
