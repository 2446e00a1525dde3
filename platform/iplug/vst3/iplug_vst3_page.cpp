// The VST 3 wrapper's side of the page: the page's size and a stand-in host's access.
#include <string>

#include "platform/iplug/vst3/iplug_vst3.h"

namespace iplug
{

using namespace Steinberg;

tresult IPlugVST3::queryInterface(FIDString interfaceId, void** obj)
{
  if (obj && interfaceId && SameId(interfaceId, IPageBridgeAccess::iid.data()))
  {
    *obj = static_cast<IPageBridgeAccess*>(&mPageBridgeAccess);
    addRef();
    return kResultOk;
  }
  return SingleComponentEffect::queryInterface(interfaceId, obj);
}

void IPlugVST3::PageBridgeAccess::pageMessage(const char* json, uint32 size)
{
  if (json)
    mOwner.HandlePageMessage(std::string(json, size));
}

void IPlugVST3::EditorResizeFromPage(int width, int height)
{
  mEditorWidth = width;
  mEditorHeight = height;
}

} // namespace iplug
