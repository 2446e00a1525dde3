#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg
{

// What every part of a plug-in is first given and last told: the host's context, which
// offers IHostApplication. A result other than kResultOk from initialize makes the host
// release the object without terminate. Host set-up thread.
class IPluginBase : public FUnknown
{
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
  ~IPluginBase() = default;
};

} // namespace Steinberg
