/*
 * Serves a plug-in as a host context: it hands itself out for two IDs without counting references,
 * copies its name as UTF-16 and makes no objects.
 */
#include "platform/vst3_sdk/host_application.h"

#include "platform/vst3_sdk/utf16_text.h"

namespace Steinberg::Vst
{

tresult HostApplication::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // Both IDs get the same pointer, and no reference is added because none is counted.
  if (SameId(interfaceId, FUnknown::iid.data()) || SameId(interfaceId, IHostApplication::iid.data()))
  {
    *obj = static_cast<IHostApplication*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult HostApplication::getName(String128 name)
{
  if (!name)
    return kInvalidArgument;
  CopyUtf8ToUtf16Field(mName, name, 128);
  return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj)
{
  // A result pointer, when given, is always left null.
  if (obj)
    *obj = nullptr;
  return kNotImplemented;
}

} // namespace Steinberg::Vst
