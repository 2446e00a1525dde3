#pragma once

#include <utility>

namespace Steinberg
{

// Holds one reference to an interface and releases it when it goes; the thread of its owner.
template <typename I>
class IPtr
{
public:
  IPtr() = default;
  // Takes over a reference the caller already owns (from a factory or a query).
  static IPtr Adopt(I* object)
  {
    IPtr owner;
    owner.mObject = object;
    return owner;
  }

  IPtr(const IPtr& other) : mObject(other.mObject)
  {
    if (mObject)
      mObject->addRef();
  }
  IPtr(IPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
  IPtr& operator=(IPtr other) noexcept
  {
    std::swap(mObject, other.mObject);
    return *this;
  }
  ~IPtr() { reset(); }

  void reset()
  {
    if (I* object = std::exchange(mObject, nullptr))
      object->release();
  }

  I* get() const { return mObject; }
  I* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }

private:
  I* mObject = nullptr;
};

} // namespace Steinberg
