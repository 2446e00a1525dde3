#pragma once

namespace iplug
{

// The host's window for an AAX plug-in, as far as the framework's view code reaches it.
class IAAXViewContainer
{
public:
  virtual ~IAAXViewContainer() = default;
  virtual void SetViewSize(float width, float height) = 0;
};

// The object through which the framework's AAX view code reaches the host's window.
// User-interface thread.
class IPlugAAXView_Interface
{
public:
  void SetViewContainer(IAAXViewContainer* container) { mViewContainer = container; }
  IAAXViewContainer* GetViewContainer() const { return mViewContainer; }
  // The host's request to highlight a parameter's control; the page has no highlight.
  void SetControlHighlightInfo(int /*paramIdx*/, bool /*isHighlighted*/, int /*colour*/) {}

private:
  IAAXViewContainer* mViewContainer = nullptr;
};

} // namespace iplug
