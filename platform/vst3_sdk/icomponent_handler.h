#pragma once

#include "platform/vst3_sdk/funknown.h"
#include "platform/vst3_sdk/vst_types.h"

namespace Steinberg::Vst
{

// What a restart request asks the host to take again.
enum RestartFlags : int32
{
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

// The host's side of the edit controller: the user's gestures on a parameter and restart
// requests. Hosts expect every call on their user-interface thread.
class IComponentHandler : public FUnknown
{
public:
  virtual tresult beginEdit(ParamID id) = 0;
  // A new value during the gesture; the host passes it on to the processor.
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  // Hosts may answer kNotImplemented for flags they do not handle.
  virtual tresult restartComponent(int32 flags) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
  ~IComponentHandler() = default;
};

} // namespace Steinberg::Vst
