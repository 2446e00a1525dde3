#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/iplug/web_view.h"

namespace talvik::testing
{

// A browser view that keeps every script the plug-in sends to the page, in order, and
// what else the plug-in asked of it.
class RecordingWebView : public iplug::IWebView
{
public:
  void LoadPageText(const std::string& html) override { loadedPages.push_back(html); }
  void EvaluateJavaScript(const std::string& script) override { scripts.push_back(script); }
  bool IsLoadingPage() const override { return loading; }
  void SetViewSize(int width, int height) override { viewSizes.emplace_back(width, height); }

  std::vector<std::string> scripts;
  std::vector<std::string> loadedPages;
  std::vector<std::pair<int, int>> viewSizes;
  bool loading = false;
};

} // namespace talvik::testing
