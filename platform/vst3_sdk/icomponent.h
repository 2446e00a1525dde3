#pragma once

#include "platform/vst3_sdk/funknown.h"
#include "platform/vst3_sdk/ibstream.h"

namespace Steinberg
{

// What every part of a plug-in is first given and last told: the host's context.
// Host set-up thread.
class IPluginBase : public FUnknown
{
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0006, 0x54510000, 0x00000000, 0x50426173);

protected:
  ~IPluginBase() = default;
};

namespace Vst
{

// The component: activation and the state the host keeps in its project. The thread of
// the host's call, never the audio thread.
class IComponent : public IPluginBase
{
public:
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0013, 0x54510000, 0x00000000, 0x436F6D70);

protected:
  ~IComponent() = default;
};

} // namespace Vst
} // namespace Steinberg
