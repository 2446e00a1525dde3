#pragma once

#include <string>

namespace iplug
{

// The embedded browser view as the editor delegate drives it; user-interface thread.
class IWebView
{
public:
  virtual ~IWebView() = default;
  virtual void LoadHTML(const std::string& html) = 0;
  virtual void EvaluateJavaScript(const std::string& script) = 0;
};

} // namespace iplug
