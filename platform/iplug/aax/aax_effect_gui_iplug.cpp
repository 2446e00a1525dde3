/*
 * Implements the framework's AAX editor object. The host creates it and connects it to the plug-in
 * object through Initialize. Window and highlight calls then go on to the plug-in's view interface
 * when it has one.
 */
#include "platform/iplug/aax/aax_effect_gui_iplug.h"

#include <new>

#include "platform/iplug/aax/iplug_aax.h"

namespace iplug
{

AAX_IEffectGUI* AAX_CEffectGUI_IPLUG::Create()
{
  // A failed allocation gives a null pointer instead of an exception.
  return new (std::nothrow) AAX_CEffectGUI_IPLUG();
}

uint32_t AAX_CEffectGUI_IPLUG::Release()
{
  // The object may be deleted at zero, so only the saved count is used afterwards.
  const uint32_t left = mModuleObject.Release();
  if (left == 0)
    delete this;
  return left;
}

AAX_Result AAX_CEffectGUI_IPLUG::Initialize(AAX_IEffectParameters* effectParameters)
{
  mPlugin = dynamic_cast<IPlugAAX*>(effectParameters);
  return mPlugin ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectGUI_IPLUG::SetViewContainer(AAX_IViewContainer* container)
{
  if (!mPlugin)
    return AAX_ERROR_NULL_OBJECT;
  // With no view interface the container is dropped, and the call still succeeds.
  if (IPlugAAXView_Interface* view = mPlugin->QueryAAXViewInterface())
    view->SetViewContainer(container);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_IPLUG::SetControlHighlightInfo(const char* parameterID, AAX_CBoolean isHighlighted,
                                                         int32_t colour)
{
  if (!mPlugin)
    return AAX_ERROR_NULL_OBJECT;
  const int paramIdx = mPlugin->ParamIdxFromID(parameterID);
  IPlugAAXView_Interface* view = mPlugin->QueryAAXViewInterface();
  if (paramIdx >= 0 && view)
    view->SetControlHighlightInfo(paramIdx, isHighlighted != 0, colour);
  return AAX_SUCCESS;
}

} // namespace iplug
