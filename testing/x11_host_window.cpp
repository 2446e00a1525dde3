/*
 * Gives tests a top-level GTK window holding a GtkSocket of the requested size. The socket's X
 * window ID is the parent that a plug-in's editor embeds into.
 */
#include "testing/x11_host_window.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

namespace talvik::testing
{

X11HostWindow::X11HostWindow(int width, int height)
{
  mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  mSocket = gtk_socket_new();
  // The socket stays for the next opening when a plug-in window goes.
  g_signal_connect(mSocket, "plug-removed", G_CALLBACK(+[](GtkSocket*, gpointer) -> gboolean { return TRUE; }), nullptr);
  gtk_widget_set_size_request(mSocket, width, height);
  gtk_container_add(GTK_CONTAINER(mWindow), mSocket);
  gtk_widget_show_all(mWindow);
}

X11HostWindow::~X11HostWindow()
{
  // Destroying the top-level window also destroys the socket it contains.
  gtk_widget_destroy(mWindow);
}

unsigned long X11HostWindow::ParentWindow() const
{
  return gtk_socket_get_id(GTK_SOCKET(mSocket));
}

void X11HostWindow::GiveKeyboardFocus()
{
  GdkWindow* window = gtk_widget_get_window(mWindow);
  // Focus is first set on the window at the X level, then the socket becomes the focused widget
  // inside it.
  XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
  gtk_widget_grab_focus(mSocket);
}

} // namespace talvik::testing
