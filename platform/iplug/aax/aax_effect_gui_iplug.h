#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_effect_gui.h"
#include "platform/aax_sdk/aax_module_object.h"

namespace iplug
{

class IPlugAAX;

// The framework's AAX editor object. It reaches the plug-in object from the instance's
// effect parameters and hands the host's window to the plug-in's view interface.
// User-interface thread.
class AAX_CEffectGUI_IPLUG : public AAX_IEffectGUI
{
public:
  // The creation procedure: a new editor object with no editor attached, or none.
  static AAX_IEffectGUI* Create();

  uint32_t AddReference() override { return mModuleObject.AddReference(); }
  uint32_t Release() override;

  // AAX_ERROR_NULL_OBJECT unless the effect parameters are a plug-in object of the framework.
  AAX_Result Initialize(AAX_IEffectParameters* effectParameters) override;
  AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
  // Passed on with the parameter index, the ID's number minus one.
  AAX_Result SetControlHighlightInfo(const char* parameterID, AAX_CBoolean isHighlighted, int32_t colour) override;

  IPlugAAX* GetPlugin() const { return mPlugin; }

private:
  AAX_CEffectGUI_IPLUG() = default;
  ~AAX_CEffectGUI_IPLUG() override = default;

  AAX_CModuleObject mModuleObject;
  IPlugAAX* mPlugin = nullptr;
};

} // namespace iplug
