#pragma once

#include <cstddef>

#include "platform/vst3_sdk/ibstream.h"
#include "platform/vst3_sdk/icomponent_handler.h"
#include "platform/vst3_sdk/iplug_view.h"
#include "platform/vst3_sdk/iplugin_base.h"
#include "platform/vst3_sdk/vst_types.h"

namespace Steinberg::Vst
{

// What the host learns about one parameter: 792 bytes.
struct ParameterInfo
{
  enum ParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };

  ParamID id = 0;
  String128 title{};
  String128 shortTitle{};
  String128 units{};
  int32 stepCount = 0;  // 0: continuous; n: n + 1 values
  ParamValue defaultNormalizedValue = 0.0;
  UnitID unitId = kRootUnitId;
  int32 flags = kNoFlags;
};
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, shortTitle) == 260 && offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

// The name of the one view type an edit controller makes.
inline constexpr CString kEditorViewType = "editor";

// The controller side of a plug-in: its parameters as the host sees them, and its editor.
// The host's user-interface thread.
class IEditController : public IPluginBase
{
public:
  // The component's state bytes, to bring the parameters in line.
  virtual tresult setComponentState(IBStream* state) = 0;
  // The controller's own state.
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  // The host shows a value; it is never echoed back through the component handler.
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  // A new editor view for the name kEditorViewType, with one reference; null otherwise.
  virtual IPlugView* createView(FIDString name) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
  ~IEditController() = default;
};

} // namespace Steinberg::Vst
