#pragma once

namespace iplug
{

// What a browser view reports to the editor that owns it; user-interface thread.
class IWebViewEvents
{
public:
  // The page has finished loading; a failed load reports nothing.
  virtual void OnPageLoaded() = 0;
  // The page posted an object with IPlugSendMsg; its JSON text in UTF-8.
  virtual void OnPageMessage(const char* json) = 0;

protected:
  ~IWebViewEvents() = default;
};

} // namespace iplug
