/*
 * Implements an in-memory IBStream: one byte vector and one position shared by read, write, seek
 * and tell. Reads copy out what lies between the position and the end, writes grow the vector to
 * cover what they write, and seek may move the position past the end.
 */
#include "platform/vst3_sdk/memory_stream.h"

#include <algorithm>
#include <limits>

namespace Steinberg
{

tresult MemoryStream::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (SameId(interfaceId, FUnknown::iid.data()) || SameId(interfaceId, IBStream::iid.data()))
  {
    *obj = static_cast<IBStream*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  if (numBytesRead)
    *numBytesRead = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer))
    return kInvalidArgument;
  const auto size = static_cast<int64>(mBytes.size());
  // After a seek past the end the position exceeds the size; clamping to zero makes such a read
  // give zero bytes with kResultOk.
  const int64 available = std::max<int64>(size - mPosition, 0);
  const auto count = static_cast<int32>(std::min<int64>(numBytes, available));
  if (count > 0)
    std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(count));
  mPosition += count;
  if (numBytesRead)
    *numBytesRead = count;
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (numBytesWritten)
    *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer))
    return kInvalidArgument;
  // Keeps the new end within int32 range; a position of 2147483000 with 1000 bytes is refused
  // before anything changes.
  if (mPosition > std::numeric_limits<int32>::max() - static_cast<int64>(numBytes))
    return kOutOfMemory;
  const auto end = static_cast<size_t>(mPosition + numBytes);
  // A position past the end leaves a gap that resize fills with zero bytes.
  if (end > mBytes.size())
    mBytes.resize(end);
  if (numBytes > 0)
    std::memcpy(mBytes.data() + mPosition, buffer, static_cast<size_t>(numBytes));
  mPosition += numBytes;
  if (numBytesWritten)
    *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
  int64 base = 0;
  switch (mode)
  {
    case kIBSeekSet:
      base = 0;
      break;
    case kIBSeekCur:
      base = mPosition;
      break;
    case kIBSeekEnd:
      base = static_cast<int64>(mBytes.size());
      break;
    default:
      return kInvalidArgument;
  }
  // Both checks come before the addition, so base + pos never overflows; with 10 bytes, kIBSeekEnd
  // and pos -4 give 6, while pos -11 is refused.
  if ((pos < 0 && base + pos < 0) || (pos > 0 && base > std::numeric_limits<int64>::max() - pos))
    return kInvalidArgument;
  mPosition = base + pos;
  if (result)
    *result = mPosition;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = mPosition;
  return kResultOk;
}

} // namespace Steinberg
