#pragma once

typedef struct _GtkWidget GtkWidget;

namespace talvik::testing
{

// A host's plug-in window on the test's display: a top-level GTK window with an XEmbed
// socket the size of the editor, whose X11 window the plug-in attaches to.
class X11HostWindow
{
public:
  X11HostWindow(int width, int height);
  ~X11HostWindow();

  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  unsigned long ParentWindow() const;

  // As a window manager does when the user clicks into the host's window: the window gets
  // the keyboard, and its socket hands the keys on to the embedded editor.
  void GiveKeyboardFocus();

private:
  GtkWidget* mWindow = nullptr;
  GtkWidget* mSocket = nullptr;
};

} // namespace talvik::testing
