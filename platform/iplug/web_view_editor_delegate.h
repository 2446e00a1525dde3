#pragma once

#include <functional>

#include "platform/iplug/web_view.h"

namespace iplug
{

// The editor side of the framework: the browser view, when there is one, and the calls
// that reach the page through it. Without a view every call is dropped.
class WebViewEditorDelegate
{
public:
  virtual ~WebViewEditorDelegate() = default;

  // User-interface thread.
  void AttachWebView(IWebView* view) { mWebView = view; }

  // "SPVFD(index, value)" with the normalized value printed with six decimals.
  void SendParameterValueToPage(int paramIdx, double normalizedValue);

  // The editor's start procedure, run whenever a web view is ready for the page.
  std::function<void()> EditorInitCallback;

private:
  IWebView* mWebView = nullptr;
};

} // namespace iplug
