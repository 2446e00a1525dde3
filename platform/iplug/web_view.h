#pragma once

#include <string>

namespace iplug
{

// The embedded browser view as the editor delegate drives it; user-interface thread.
// The view reports back through the delegate: HandleWebViewReady once it can take a page,
// HandlePageLoaded after every completed page load, HandlePageMessage for every message
// the page posts with IPlugSendMsg.
class IWebView
{
public:
  virtual ~IWebView() = default;

  // Replaces the document with this HTML text.
  virtual void LoadPageText(const std::string& html) = 0;
  // Evaluates one call text in the page; the result and any error stay in the view.
  virtual void EvaluateJavaScript(const std::string& script) = 0;
  // While a page is loading the delegate drops every call instead of evaluating it.
  virtual bool IsLoadingPage() const { return false; }
  // Gives the view width by height pixels at scale 1.
  virtual void SetViewSize(int /*width*/, int /*height*/) {}
};

} // namespace iplug
