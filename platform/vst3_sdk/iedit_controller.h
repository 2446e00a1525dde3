#pragma once

#include "platform/vst3_sdk/icomponent_handler.h"
#include "platform/vst3_sdk/icomponent.h"
#include "platform/vst3_sdk/vst_types.h"

namespace Steinberg::Vst
{

// What the host learns about one parameter.
struct ParameterInfo
{
  enum ParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsList = 1 << 3,
    kIsBypass = 1 << 16,
  };

  ParamID id = 0;
  String128 title{};
  String128 units{};
  int32 stepCount = 0;  // 0: continuous; n: n + 1 values
  ParamValue defaultNormalizedValue = 0.0;
  int32 flags = kNoFlags;
};

// The controller side of a plug-in: its parameters as the host sees them. The
// user-interface thread.
class IEditController : public IPluginBase
{
public:
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0014, 0x54510000, 0x00000000, 0x45644374);

protected:
  ~IEditController() = default;
};

} // namespace Steinberg::Vst
