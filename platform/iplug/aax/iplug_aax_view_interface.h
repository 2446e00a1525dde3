#pragma once

#include "platform/aax_sdk/aax_effect_gui.h"

namespace iplug
{

// The object through which the framework's AAX view code reaches the host's window.
// User-interface thread.
class IPlugAAXView_Interface
{
public:
  void SetViewContainer(AAX_IViewContainer* container) { mViewContainer = container; }
  AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }
  // The host's request to highlight a parameter's control; the page has no highlight.
  void SetControlHighlightInfo(int /*paramIdx*/, bool /*isHighlighted*/, int /*colour*/) {}

private:
  AAX_IViewContainer* mViewContainer = nullptr;
};

} // namespace iplug
