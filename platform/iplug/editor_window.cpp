/*
 * Wraps one editor made by the editor library's creation function and passes its view and page
 * events on to the delegate. It also finds that creation function once per process, by opening the
 * library that sits next to this module.
 */
#include "platform/iplug/editor_window.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace iplug
{

EditorWindow::EditorWindow(WebViewEditorDelegate& delegate, CreateEmbeddedEditorFunction createEditor, int width,
                           int height)
  : mDelegate(delegate)
{
  // A null creation function leaves no editor, so every later attach gives false.
  if (createEditor)
    mEditor.reset(createEditor(this, width, height));
}

EditorWindow::~EditorWindow()
{
  // Runs before mEditor is destroyed, so the delegate drops the view while the view still exists.
  if (mAttached)
    mDelegate.AttachWebView(nullptr);
}

bool EditorWindow::AttachToX11Window(unsigned long parentWindow)
{
  if (!mEditor || mAttached || !mEditor->AttachToX11Window(parentWindow))
    return false;
  mAttached = true;
  // The view is handed over before the ready call, so that call runs with the view in place.
  mDelegate.AttachWebView(&mEditor->WebView());
  mDelegate.HandleWebViewReady();
  return true;
}

void EditorWindow::SetSize(int width, int height)
{
  if (mEditor)
    mEditor->SetSize(width, height);
}

void EditorWindow::OnPageLoaded()
{
  ++mPageLoads;
  mDelegate.HandlePageLoaded();
}

void EditorWindow::OnPageMessage(const char* json)
{
  mDelegate.HandlePageMessage(json);
}

namespace
{

// Beside the module; the product's build names it.
constexpr const char* kEditorLibraryName = IPLUG_EDITOR_LIBRARY_FILE;

CreateEmbeddedEditorFunction OpenEditorLibrary()
{
  Dl_info self{};
  if (!dladdr(reinterpret_cast<const void*>(&LoadEditorLibrary), &self) || !self.dli_fname)
    return nullptr;
  std::string path = self.dli_fname;
  // Keeps the directory with its slash; a path with no slash gives npos + 1 = 0, which leaves just
  // the library name.
  path = path.substr(0, path.find_last_of('/') + 1) + kEditorLibraryName;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library)
  {
    std::fprintf(stderr, "no editor: %s\n", dlerror());
    return nullptr;
  }
  // A library without the entry symbol gives null here, and the library stays open.
  return reinterpret_cast<CreateEmbeddedEditorFunction>(dlsym(library, kCreateEmbeddedEditorSymbol));
}

} // namespace

CreateEmbeddedEditorFunction LoadEditorLibrary()
{
  // Initialised once, and a null result is kept too, so a failed load is not retried.
  static const CreateEmbeddedEditorFunction create = OpenEditorLibrary();
  return create;
}

} // namespace iplug
