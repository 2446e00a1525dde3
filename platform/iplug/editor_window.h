#pragma once

#include <memory>

#include "platform/iplug/embedded_editor.h"
#include "platform/iplug/web_view_editor_delegate.h"

namespace iplug
{

// One opening of the plug-in window: a new browser view from the editor library, set up
// before any page, attached to the host's window and handed to the editor delegate, which
// then runs the editor's start procedure. Closing destroys it and the view with it, so
// every opening loads a fresh page. User-interface thread.
class EditorWindow final : private IWebViewEvents
{
public:
  EditorWindow(WebViewEditorDelegate& delegate, CreateEmbeddedEditorFunction createEditor, int width, int height);
  ~EditorWindow();

  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // False when the library gave no editor (no display) or the window could not be used;
  // the delegate then keeps no view.
  bool AttachToX11Window(unsigned long parentWindow);
  void SetSize(int width, int height);
  bool IsAttached() const { return mAttached; }
  // Completed page loads in this window.
  int PageLoads() const { return mPageLoads; }

private:
  void OnPageLoaded() override;
  void OnPageMessage(const char* json) override;

  WebViewEditorDelegate& mDelegate;
  std::unique_ptr<IEmbeddedEditor> mEditor;
  bool mAttached = false;
  int mPageLoads = 0;
};

// The editor library's creation function, from the library installed next to this module;
// loaded on first use and kept for the life of the process, since the toolkit it brings
// cannot be unloaded. Null, and a reason on the standard error, when it is missing.
CreateEmbeddedEditorFunction LoadEditorLibrary();

} // namespace iplug
