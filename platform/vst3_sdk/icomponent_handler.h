#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg::Vst
{

// What a restart request asks the host to take again.
enum RestartFlags : int32
{
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
};

// The host's side of the edit controller. A plug-in may call it from any thread, the
// audio thread included, so implementations must not block.
class IComponentHandler : public FUnknown
{
public:
  virtual tresult restartComponent(int32 flags) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0015, 0x54510000, 0x00000000, 0x436D7048);

protected:
  ~IComponentHandler() = default;
};

} // namespace Steinberg::Vst
