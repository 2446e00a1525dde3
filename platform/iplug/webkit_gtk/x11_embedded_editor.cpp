#include "platform/iplug/webkit_gtk/x11_embedded_editor.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

namespace iplug
{

bool InitialiseGtkForX11()
{
  // Only X11 windows can be embedded; GTK must not pick another backend for us. GDK keeps
  // a copy of every such choice for good, so it is made once, not at every opening.
  // GTK's start would also set the whole host process to the environment's locale, and the
  // host's numbers would change with it: the host's locale is the host's. A host that
  // started GTK itself has made its own choice (and GTK would only warn).
  static const bool processSettingsChosen = [] {
    gdk_set_allowed_backends("x11");
    if (!gdk_display_get_default())
      gtk_disable_setlocale();
    return true;
  }();
  (void)processSettingsChosen;
  if (!gtk_init_check(nullptr, nullptr))
    return false;
  return GDK_IS_X11_DISPLAY(gdk_display_get_default());
}

X11EmbeddedEditor::X11EmbeddedEditor(IWebViewEvents& events, int width, int height)
  : mWidth(width)
  , mHeight(height)
{
  mWebView = std::make_unique<WebKitGtkWebView>(events, width, height);
}

X11EmbeddedEditor::~X11EmbeddedEditor()
{
  mWebView.reset();
  if (mPlug)
    gtk_widget_destroy(mPlug);
}

bool X11EmbeddedEditor::AttachToX11Window(unsigned long parentWindow)
{
  if (mPlug || parentWindow == 0 || !InitialiseGtkForX11())
    return false;
  mPlug = gtk_plug_new(static_cast<Window>(parentWindow));
  gtk_container_add(GTK_CONTAINER(mPlug), mWebView->Widget());
  gtk_window_resize(GTK_WINDOW(mPlug), mWidth, mHeight);
  gtk_widget_show_all(mPlug);
  return true;
}

void X11EmbeddedEditor::SetSize(int width, int height)
{
  mWidth = width;
  mHeight = height;
  mWebView->SetViewSize(width, height);
  if (mPlug)
    gtk_window_resize(GTK_WINDOW(mPlug), width, height);
}

} // namespace iplug

extern "C" __attribute__((visibility("default"))) iplug::IEmbeddedEditor*
IPlugCreateEmbeddedEditor(iplug::IWebViewEvents* events, int width, int height)
{
  // Nothing is thrown into the module that asked.
  try
  {
    if (!events || !iplug::InitialiseGtkForX11())
      return nullptr;
    return new iplug::X11EmbeddedEditor(*events, width, height);
  }
  catch (...)
  {
    return nullptr;
  }
}
