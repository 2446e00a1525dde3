#pragma once

#include "platform/vst3_sdk/base_types.h"

namespace Steinberg
{

// The root of every interface: interface lookup by 16-byte ID and reference counting.
// A successful queryInterface hands out one reference that the caller releases; an ID
// the object does not offer gives kNoInterface and a null pointer. Any thread.
//
// Every interface here is a class of pure virtual methods in the order hosts expect
// them in the table, with no data and no virtual destructor, so that each object's
// first 8 bytes point at exactly the table a host calls through.
class FUnknown
{
public:
  virtual tresult queryInterface(const TUID interfaceId, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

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
