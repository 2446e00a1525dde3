#pragma once

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg
{

// The root of every interface: interface lookup by 16-byte ID and reference counting.
// A successful queryInterface hands out one reference that the caller releases; an ID
// the object does not offer gives kNoInterface and a null pointer. Any thread.
class FUnknown
{
public:
  virtual tresult queryInterface(FIDString interfaceId, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0001, 0x54510000, 0x00000000, 0x46556E6B);

protected:
  // Objects go away through release, never through an interface pointer.
  ~FUnknown() = default;
};

// Asks an object for interface I; gives it with one reference for the caller, or null.
template <typename I>
I* QueryInterface(FUnknown* object)
{
  void* found = nullptr;
  if (!object || object->queryInterface(I::iid.data(), &found) != kResultOk)
    return nullptr;
  return static_cast<I*>(found);
}

} // namespace Steinberg
