#pragma once

#include <atomic>
#include <cstdint>

// The reference count of one object the module hands out. While any such object lives
// the module cannot be unloaded. Any thread, lock-free.
class AAX_CModuleObject
{
public:
  AAX_CModuleObject();
  ~AAX_CModuleObject();
  AAX_CModuleObject(const AAX_CModuleObject&) = delete;
  AAX_CModuleObject& operator=(const AAX_CModuleObject&) = delete;

  uint32_t AddReference() { return mReferences.fetch_add(1) + 1; }
  // Gives the references left; the owner destroys itself at 0.
  uint32_t Release() { return mReferences.fetch_sub(1) - 1; }

  // Objects of the module alive right now.
  static int LiveCount();

private:
  std::atomic<uint32_t> mReferences{1};
};
