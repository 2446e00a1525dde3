#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg::Vst
{

// Named values a host hands over, such as the channel context. Keys are plain text.
// The thread of the host's call.
class IAttributeList : public FUnknown
{
public:
  using AttrID = const char*;

  virtual tresult setInt(AttrID id, int64 value) = 0;
  virtual tresult getInt(AttrID id, int64& value) = 0;
  virtual tresult setFloat(AttrID id, double value) = 0;
  virtual tresult getFloat(AttrID id, double& value) = 0;
  // Zero-terminated UTF-16.
  virtual tresult setString(AttrID id, const char16* string) = 0;
  // sizeInBytes is the room in bytes, not units: 256 for a String128.
  virtual tresult getString(AttrID id, char16* string, uint32 sizeInBytes) = 0;
  virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

protected:
  ~IAttributeList() = default;
};

} // namespace Steinberg::Vst
