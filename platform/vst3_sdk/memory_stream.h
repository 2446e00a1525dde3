#pragma once

#include <vector>

#include "platform/vst3_sdk/ibstream.h"

namespace Steinberg
{

// A stream over bytes in memory, as hosts hand state to plug-ins. A read at or past the
// end succeeds with no bytes and a short read succeeds with what there was; a write grows
// the bytes. Owned by its creator, not reference counted; one thread at a time.
class MemoryStream final : public IBStream
{
public:
  MemoryStream() = default;
  // Starts at the first byte.
  explicit MemoryStream(std::vector<uint8> bytes) : mBytes(std::move(bytes)) {}

  const std::vector<uint8>& bytes() const { return mBytes; }

  tresult queryInterface(FIDString interfaceId, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) override;
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) override;
  // A position before the beginning is refused and changes nothing; one past the end is
  // allowed (a later write fills the gap with zeros).
  tresult seek(int64 pos, int32 mode, int64* result = nullptr) override;
  tresult tell(int64* pos) override;

private:
  std::vector<uint8> mBytes;
  int64 mPosition = 0;
};

} // namespace Steinberg
