/*
 * A test object whose live count is shared by reference with the test. The count rises in the
 * constructor and falls in the private destructor, which only release reaches, once the reference
 * count (starting at one) drops to zero. queryInterface hands out FUnknown alone and adds a
 * reference for it.
 */
#pragma once

#include <atomic>

#include "platform/vst3_sdk/funknown.h"

namespace talvik::testing
{

// A reference-counted object that offers FUnknown only and tells when it goes.
class CountedObject final : public Steinberg::FUnknown
{
public:
  explicit CountedObject(std::atomic<int>& liveObjects) : mLiveObjects(liveObjects) { ++mLiveObjects; }

  Steinberg::tresult queryInterface(Steinberg::FIDString interfaceId, void** obj) override
  {
    if (Steinberg::SameId(interfaceId, FUnknown::iid.data()))
    {
      addRef();
      *obj = static_cast<FUnknown*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 addRef() override { return ++mReferences; }
  Steinberg::uint32 release() override
  {
    const Steinberg::uint32 remaining = --mReferences;
    if (remaining == 0)
      delete this;
    return remaining;
  }

private:
  ~CountedObject() { --mLiveObjects; }

  std::atomic<int>& mLiveObjects;
  std::atomic<Steinberg::uint32> mReferences{1};
};

} // namespace talvik::testing
