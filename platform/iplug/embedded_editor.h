#pragma once

#include "platform/iplug/web_view.h"
#include "platform/iplug/web_view_events.h"

namespace iplug
{

// A browser view inside a window the host gives, as the editor library makes it. The
// module loads that library only when a window opens, so nothing of the toolkit is loaded
// or initialised for audio work. User-interface thread.
class IEmbeddedEditor
{
public:
  virtual ~IEmbeddedEditor() = default;

  // Makes the view a child of the host's X11 window; false when there is no display or
  // the window cannot be used. A view can be attached once.
  virtual bool AttachToX11Window(unsigned long parentWindow) = 0;
  virtual void SetSize(int width, int height) = 0;
  // The browser view; it reports to the events object given at creation.
  virtual IWebView& WebView() = 0;
};

// The editor library's one entry point, looked up by this name.
using CreateEmbeddedEditorFunction = IEmbeddedEditor* (*)(IWebViewEvents* events, int width, int height);
inline constexpr const char* kCreateEmbeddedEditorSymbol = "IPlugCreateEmbeddedEditor";

} // namespace iplug

// The entry itself, for programs that link the editor library instead of loading it.
extern "C" iplug::IEmbeddedEditor* IPlugCreateEmbeddedEditor(iplug::IWebViewEvents* events, int width, int height);
