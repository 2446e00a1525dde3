#pragma once

#include <cstdint>

// The reference counting every object a module hands to a host shares. An object starts
// with one reference, its creator's; the last Release destroys it. Any thread, lock-free.
class AAX_IUnknown
{
public:
  virtual ~AAX_IUnknown() = default;
  virtual uint32_t AddReference() = 0;
  virtual uint32_t Release() = 0;
};
