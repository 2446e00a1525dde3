#pragma once

#include <string>
#include <vector>

#include "platform/iplug/web_view.h"

namespace talvik::testing
{

// A browser view that keeps every script the plug-in sends to the page, in order.
class RecordingWebView : public iplug::IWebView
{
public:
  void LoadHTML(const std::string&) override {}
  void EvaluateJavaScript(const std::string& script) override { scripts.push_back(script); }

  std::vector<std::string> scripts;
};

} // namespace talvik::testing
