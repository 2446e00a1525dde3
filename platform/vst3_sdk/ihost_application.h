#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg::Vst
{

// The host itself, offered through the context given at initialization.
class IHostApplication : public FUnknown
{
public:
  // The host's name, zero-terminated within the 128 units.
  virtual tresult getName(String128 name) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0016, 0x54510000, 0x00000000, 0x486F7374);

protected:
  ~IHostApplication() = default;
};

} // namespace Steinberg::Vst
