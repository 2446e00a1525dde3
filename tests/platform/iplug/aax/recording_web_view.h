#pragma once

#include <string>
#include <vector>

#include "platform/iplug/web_view.h"

namespace talvik::testing
{

// A browser view that writes every script it is given into a log.
class RecordingWebView : public iplug::IWebView
{
public:
  explicit RecordingWebView(std::vector<std::string>& log) : mLog(log) {}
  void LoadHTML(const std::string&) override {}
  void EvaluateJavaScript(const std::string& script) override { mLog.push_back(script); }

private:
  std::vector<std::string>& mLog;
};

} // namespace talvik::testing
