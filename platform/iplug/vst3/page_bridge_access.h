#pragma once

#include "platform/iplug/web_view.h"
#include "platform/vst3_sdk/funknown.h"

namespace iplug
{

// A stand-in host's way to the page bridge without a window: it attaches a view of its own
// and plays the view's part (ready for a page, page loaded, messages the page posts) and
// the user-interface timer's. No real host knows it. Queried on the component; the host's
// user-interface thread.
class IPageBridgeAccess : public Steinberg::FUnknown
{
public:
  // Null detaches the view.
  virtual void attachWebView(IWebView* view) = 0;
  virtual void webViewReady() = 0;
  virtual void pageLoaded() = 0;
  // One message's JSON text, UTF-8, size bytes long.
  virtual void pageMessage(const char* json, Steinberg::uint32 size) = 0;
  virtual void timerTick() = 0;

  static constexpr Steinberg::InterfaceId iid =
    Steinberg::MakeInterfaceId(0x546C566B, 0x50616765, 0x42726964, 0x67654163);

protected:
  ~IPageBridgeAccess() = default;
};

} // namespace iplug
