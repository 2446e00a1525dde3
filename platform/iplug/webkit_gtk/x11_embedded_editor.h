#pragma once

#include <memory>

#include "platform/iplug/embedded_editor.h"
#include "platform/iplug/webkit_gtk/webkit_gtk_web_view.h"

namespace iplug
{

// The WebKitGTK view inside an XEmbed plug that is a child of the host's X11 window.
// GTK is initialised on the first attach, when the host has not done it; user-interface
// thread.
class X11EmbeddedEditor final : public IEmbeddedEditor
{
public:
  X11EmbeddedEditor(IWebViewEvents& events, int width, int height);
  ~X11EmbeddedEditor() override;

  bool AttachToX11Window(unsigned long parentWindow) override;
  void SetSize(int width, int height) override;
  IWebView& WebView() override { return *mWebView; }

  WebKitGtkWebView& WebKitView() { return *mWebView; }

private:
  std::unique_ptr<WebKitGtkWebView> mWebView;
  GtkWidget* mPlug = nullptr;
  int mWidth;
  int mHeight;
};

// True when GTK is initialised, or could be now on an X11 display.
bool InitialiseGtkForX11();

} // namespace iplug
