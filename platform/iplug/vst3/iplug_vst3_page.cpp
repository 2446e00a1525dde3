// The VST 3 wrapper's side of the page: the page's size, its gestures and values for the
// host, the host's channel name for the page, and a stand-in host's access.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/iplug/vst3/iplug_vst3.h"
#include "platform/iplug/vst3/iplug_vst3_view.h"
#include "platform/vst3_sdk/utf16_text.h"

namespace iplug
{

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult IPlugVST3::queryInterface(FIDString interfaceId, void** obj)
{
  if (obj && interfaceId && SameId(interfaceId, IPageBridgeAccess::iid.data()))
  {
    *obj = static_cast<IPageBridgeAccess*>(&mPageBridgeAccess);
    addRef();
    return kResultOk;
  }
  if (obj && interfaceId && SameId(interfaceId, ChannelContext::IInfoListener::iid.data()))
  {
    *obj = static_cast<ChannelContext::IInfoListener*>(&mChannelContextListener);
    addRef();
    return kResultOk;
  }
  return SingleComponentEffect::queryInterface(interfaceId, obj);
}

void IPlugVST3::PageBridgeAccess::pageMessage(const char* json, uint32 size)
{
  if (json)
    mOwner.HandlePageMessage(std::string_view(json, size));
}

void IPlugVST3::EditorResizeFromPage(int width, int height)
{
  mEditorWidth = width;
  mEditorHeight = height;
  if (mView)
    mView->ResizeFromPage(width, height);
}

void IPlugVST3::InformHostOfParameterChangeFromPage(int paramIdx, double normalizedValue)
{
  const auto id = static_cast<ParamID>(paramIdx);
  // The controller shows what the plug-in now uses; the host gets the page's value, held
  // within the range a normalized value has.
  SingleComponentEffect::setParamNormalized(id, GetParam(paramIdx)->GetNormalized());
  if (IComponentHandler* handler = getComponentHandler())
    handler->performEdit(id, std::clamp(normalizedValue, 0.0, 1.0));
}

void IPlugVST3::BeginInformHostOfParamChangeFromPage(int paramIdx)
{
  if (IComponentHandler* handler = getComponentHandler())
    handler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChangeFromPage(int paramIdx)
{
  if (IComponentHandler* handler = getComponentHandler())
    handler->endEdit(static_cast<ParamID>(paramIdx));
}

tresult IPlugVST3::ChannelContextListener::setChannelContextInfos(IAttributeList* list)
{
  if (!list)
    return kInvalidArgument;
  try
  {
    // A longer name arrives cut by the host, possibly without its terminator or inside a
    // surrogate pair; the conversion reads within the field and replaces what is broken.
    String128 name{};
    if (list->getString(ChannelContext::kChannelNameKey, name, sizeof name) == kResultOk)
      mOwner.SetTrackName(Utf8FromUtf16(name, 128));
    return kResultOk;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

} // namespace iplug
