#pragma once

#include <atomic>
#include <memory>

#include "platform/iplug/editor_window.h"
#include "platform/iplug/vst3/editor_view_access.h"
#include "platform/vst3_sdk/iplug_view.h"

namespace iplug
{

class IPlugVST3;

// The plug-in window a VST 3 host asks for with createView("editor"), for an X11 window
// of the host's ("X11EmbedWindowID"). attached opens the editor window: a fresh browser
// view, set up before any page, which then gets the page and the whole sequence after its
// load; removed closes it and destroys the view. The host's user-interface thread; the
// view holds a reference to its plug-in.
class IPlugVST3View final : public Steinberg::IPlugView, public IEditorViewAccess
{
public:
  explicit IPlugVST3View(IPlugVST3& plugin);

  IPlugVST3View(const IPlugVST3View&) = delete;
  IPlugVST3View& operator=(const IPlugVST3View&) = delete;

  // FUnknown; the last release closes the window and destroys the view.
  Steinberg::tresult queryInterface(Steinberg::FIDString interfaceId, void** obj) override;
  Steinberg::uint32 addRef() override;
  Steinberg::uint32 release() override;

  Steinberg::tresult isPlatformTypeSupported(Steinberg::FIDString type) override;
  // parent is the host's X11 window ID itself. kResultFalse for another type, a second
  // attach, or when the window cannot open (no display, no editor library); kOutOfMemory
  // when memory runs out.
  Steinberg::tresult attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult removed() override;
  // The page takes the keys and the wheel itself.
  Steinberg::tresult onWheel(float) override { return Steinberg::kResultFalse; }
  Steinberg::tresult onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
  {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
  {
    return Steinberg::kResultFalse;
  }
  // The editor's size: the configuration's until the page or the host changes it, always
  // within the configuration's smallest and largest editor.
  Steinberg::tresult getSize(Steinberg::ViewRect* size) override;
  // The host has resized the window; the browser view follows.
  Steinberg::tresult onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult onFocus(Steinberg::TBool) override { return Steinberg::kResultOk; }
  // The frame's run loop, when it offers one, drives the user-interface timer from now on;
  // kOutOfMemory when GLib's timer, which takes over otherwise, cannot start.
  Steinberg::tresult setFrame(Steinberg::IPlugFrame* frame) override;
  // Whether the host may resize the window, as the configuration says.
  Steinberg::tresult canResize() override;
  // Brings a size within the configuration's smallest and largest editor.
  Steinberg::tresult checkSizeConstraint(Steinberg::ViewRect* rect) override;

  Steinberg::uint32 pageLoads() override;
  void runPageScript(const char* script) override;

  // The page asked for a new size, already held within the editor's limits: the browser
  // view takes it and the host's frame is asked for the window's.
  void ResizeFromPage(int width, int height);
  Steinberg::IPlugFrame* Frame() const { return mFrame; }

private:
  ~IPlugVST3View();

  IPlugVST3& mPlugin;
  std::atomic<Steinberg::uint32> mReferences{1};
  Steinberg::IPlugFrame* mFrame = nullptr;
  std::unique_ptr<EditorWindow> mWindow;
  Steinberg::uint32 mPageLoadsOfClosedWindows = 0;
};

} // namespace iplug
