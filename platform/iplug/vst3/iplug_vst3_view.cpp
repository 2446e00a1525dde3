// The VST 3 plug-in window on Linux, and the wrapper's side of it: the view the host asks
// for and the user-interface timer on the host's run loop.
#include "platform/iplug/vst3/iplug_vst3_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>

#include "platform/iplug/vst3/iplug_vst3.h"

namespace iplug
{

using namespace Steinberg;

// Each view holds a reference to its plug-in from here until its destructor, so the plug-in is not
// destroyed while a view lives. The view's own count starts at 1, and that reference goes to
// whoever called createView.
IPlugVST3View::IPlugVST3View(IPlugVST3& plugin)
  : mPlugin(plugin)
{
  mPlugin.addRef();
}

// Runs only from the last release. The window closes first, through removed, so that its page
// loads are counted and the plug-in learns that the editor closed. ViewDestroyed then clears the
// plug-in's pointer and moves the timer before the plug-in's reference is given back.
IPlugVST3View::~IPlugVST3View()
{
  removed();
  mFrame = nullptr;
  mPlugin.ViewDestroyed(this);
  mPlugin.release();
}

tresult IPlugVST3View::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // FUnknown is answered with the IPlugView base so the cast has a single path through the two
  // bases.
  if (SameId(interfaceId, IPlugView::iid.data()) || SameId(interfaceId, FUnknown::iid.data()))
    *obj = static_cast<IPlugView*>(this);
  else if (SameId(interfaceId, IEditorViewAccess::iid.data()))
    *obj = static_cast<IEditorViewAccess*>(this);
  else
  {
    *obj = nullptr;
    return kNoInterface;
  }
  // Every interface handed out carries a reference that the caller must release.
  addRef();
  return kResultOk;
}

uint32 IPlugVST3View::addRef()
{
  return ++mReferences;
}

uint32 IPlugVST3View::release()
{
  // The count left is taken from the decrement itself, because after delete this no member may be
  // read.
  const uint32 left = --mReferences;
  if (left == 0)
    delete this;
  return left;
}

tresult IPlugVST3View::isPlatformTypeSupported(FIDString type)
{
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult IPlugVST3View::attached(void* parent, FIDString type)
{
  // A second attach while a window is open is refused rather than replacing that window.
  if (isPlatformTypeSupported(type) != kResultTrue || !parent || mWindow)
    return kResultFalse;
  try
  {
    // The window is built in a local, so mWindow stays empty when attaching fails, and the
    // unique_ptr closes the half-made window.
    auto window = std::make_unique<EditorWindow>(mPlugin, LoadEditorLibrary(), mPlugin.GetEditorWidth(),
                                                 mPlugin.GetEditorHeight());
    // The host passes the X11 window ID in the pointer's bits, and it is carried over through
    // uintptr_t.
    if (!window->AttachToX11Window(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent))))
      return kResultFalse;
    mWindow = std::move(window);
    return kResultOk;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

tresult IPlugVST3View::removed()
{
  // The destructor also calls this, so without a window HandleEditorClosed does not run a second
  // time.
  if (!mWindow)
    return kResultFalse;
  // The closing window's page loads are kept, so pageLoads keeps counting across openings. Two
  // loads in a closed window and one in the open window give 3.
  mPageLoadsOfClosedWindows += static_cast<uint32>(mWindow->PageLoads());
  mWindow.reset();
  mPlugin.HandleEditorClosed();
  return kResultOk;
}

tresult IPlugVST3View::getSize(ViewRect* size)
{
  if (!size)
    return kInvalidArgument;
  *size = ViewRect{0, 0, mPlugin.GetEditorWidth(), mPlugin.GetEditorHeight()};
  return kResultOk;
}

tresult IPlugVST3View::onSize(ViewRect* newSize)
{
  if (!newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
    return kInvalidArgument;
  // The plug-in keeps the size within its limits for the next opening, while the open window takes
  // the host's size as given.
  mPlugin.SetEditorSize(newSize->getWidth(), newSize->getHeight());
  if (mWindow)
    mWindow->SetSize(newSize->getWidth(), newSize->getHeight());
  mPlugin.HandleParentWindowResized(newSize->getWidth(), newSize->getHeight());
  return kResultOk;
}

tresult IPlugVST3View::setFrame(IPlugFrame* frame)
{
  mFrame = frame;
  // A frame without a run loop leaves the timer to the plug-in's own.
  return mPlugin.TickOnRunLoopOf(frame) ? kResultOk : kOutOfMemory;
}

tresult IPlugVST3View::canResize()
{
  return mPlugin.GetConfig().hostResizesEditor ? kResultTrue : kResultFalse;
}

tresult IPlugVST3View::checkSizeConstraint(ViewRect* rect)
{
  if (!rect)
    return kInvalidArgument;
  const PluginConfiguration& config = mPlugin.GetConfig();
  // Only the right and bottom edges move and the origin stays. With left 10, width 5000 and a
  // largest width of 1200, right becomes 1210.
  rect->right = rect->left + std::clamp(rect->getWidth(), config.minEditorWidth, config.maxEditorWidth);
  rect->bottom = rect->top + std::clamp(rect->getHeight(), config.minEditorHeight, config.maxEditorHeight);
  return kResultTrue;
}

uint32 IPlugVST3View::pageLoads()
{
  return mPageLoadsOfClosedWindows + (mWindow ? static_cast<uint32>(mWindow->PageLoads()) : 0u);
}

void IPlugVST3View::runPageScript(const char* script)
{
  // Scripts run only while a window is open, and through the plug-in's current browser view.
  if (mWindow && script)
  {
    if (IWebView* view = mPlugin.GetWebView())
      view->EvaluateJavaScript(script);
  }
}

void IPlugVST3View::ResizeFromPage(int width, int height)
{
  if (mWindow)
    mWindow->SetSize(width, height);
  // With no frame set, only the browser view changes size.
  if (mFrame)
  {
    ViewRect rect{0, 0, width, height};
    mFrame->resizeView(this, &rect);
  }
}

IPlugView* IPlugVST3::createView(FIDString name)
{
  // Only one view exists at a time, and a second request while one lives gets null. The nothrow
  // new also gives null when memory runs out. mView holds no reference of its own.
  if (!GetConfig().hasEditor || !name || std::strcmp(name, Vst::kEditorViewType) != 0 || mView)
    return nullptr;
  mView = new (std::nothrow) IPlugVST3View(*this);
  return mView;
}

void IPlugVST3::ViewDestroyed(IPlugVST3View* view)
{
  // Only the plug-in's current view clears the pointer.
  if (mView == view)
    mView = nullptr;
  TickOnRunLoopOf(nullptr);
}

void IPlugVST3::SetEditorSize(int width, int height)
{
  // The next opening takes this size, so it keeps to the limits whatever the host made
  // of the window.
  std::tie(mEditorWidth, mEditorHeight) = LimitedEditorSize(width, height);
}

bool IPlugVST3::TickOnRunLoopOf(IPlugFrame* frame)
{
  // The query gives a reference. It is kept only while the timer is registered on that run loop
  // and is released on every other path.
  Linux::IRunLoop* runLoop = QueryInterface<Linux::IRunLoop>(frame);
  // The same run loop again keeps the registration as it is.
  if (runLoop && runLoop == mHostRunLoop)
  {
    runLoop->release();
    return true;
  }
  // The timer leaves the old run loop before registering on the new one, so it is never on two at
  // once.
  LeaveHostRunLoop();
  if (runLoop && runLoop->registerTimer(&mRunLoopTimer, kTimerPeriodMilliseconds) == kResultOk)
  {
    mHostRunLoop = runLoop;
    // While the host's run loop drives the timer, the plug-in's own timer stops.
    StopOwnTimer();
    return true;
  }
  if (runLoop)
    runLoop->release();
  try
  {
    // StartOwnTimer may throw. A failed start is reported as false, which setFrame turns into
    // kOutOfMemory.
    StartOwnTimer();
    return true;
  }
  catch (...)
  {
    return false;
  }
}

void IPlugVST3::LeaveHostRunLoop()
{
  if (!mHostRunLoop)
    return;
  // The timer is unregistered while the run loop's reference is still held.
  mHostRunLoop->unregisterTimer(&mRunLoopTimer);
  mHostRunLoop->release();
  mHostRunLoop = nullptr;
}

tresult IPlugVST3::RunLoopTimer::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // No reference is counted here.
  if (SameId(interfaceId, Linux::ITimerHandler::iid.data()) || SameId(interfaceId, FUnknown::iid.data()))
  {
    *obj = static_cast<Linux::ITimerHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

} // namespace iplug
