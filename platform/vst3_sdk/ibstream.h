#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg
{

// A host's byte stream, as state travels between host and plug-in. Reading and writing
// share one position. The thread of the host's state call.
class IBStream : public FUnknown
{
public:
  enum IStreamSeekMode : int32
  {
    kIBSeekSet = 0,  // from the beginning
    kIBSeekCur,      // from the current position
    kIBSeekEnd,      // from the end
  };

  // Reads up to numBytes; numBytesRead (when given) tells how many arrived. The result
  // says whether the stream counts the read as a success, which is the stream's own rule.
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
  virtual tresult tell(int64* pos) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
  ~IBStream() = default;
};

} // namespace Steinberg
