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
  // Objects the host makes for plug-ins, such as messages; classId and interfaceId are
  // 16-byte IDs.
  virtual tresult createInstance(TUID classId, TUID interfaceId, void** obj) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
  ~IHostApplication() = default;
};

} // namespace Steinberg::Vst
