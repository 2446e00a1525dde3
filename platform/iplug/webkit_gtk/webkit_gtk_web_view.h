#pragma once

#include <functional>
#include <string>

#include "platform/iplug/web_view.h"
#include "platform/iplug/web_view_events.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace iplug
{

// The browser view on WebKitGTK, set up as the editor's transport expects before any page
// is loaded: the message handler "callback", the IPlugSendMsg definition at document
// start, the viewport and context-menu scripts at document end, all for the top frame.
// Needs an initialised GTK; user-interface thread.
class WebKitGtkWebView final : public IWebView
{
public:
  WebKitGtkWebView(IWebViewEvents& events, int width, int height);
  ~WebKitGtkWebView() override;

  WebKitGtkWebView(const WebKitGtkWebView&) = delete;
  WebKitGtkWebView& operator=(const WebKitGtkWebView&) = delete;

  // Loads the text as a page with no base address; the text is copied.
  void LoadPageText(const std::string& html) override;
  // Dropped while the page loads; otherwise evaluated with no completion.
  void EvaluateJavaScript(const std::string& script) override;
  // From the start of a load until it has finished or failed.
  bool IsLoadingPage() const override;
  void SetViewSize(int width, int height) override;

  // Evaluates an expression and hands its value as JSON text, or nothing on an error, to
  // the completion; for tools that read the page back.
  void EvaluateWithResult(const std::string& script, std::function<void(bool ok, std::string json)> completion);

  GtkWidget* Widget() const;

private:
  struct Signals;

  IWebViewEvents& mEvents;
  WebKitWebView* mView = nullptr;
  bool mLoading = false;
  bool mLoadFailed = false;
};

} // namespace iplug
