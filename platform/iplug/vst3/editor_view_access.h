#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace iplug
{

// A stand-in host's look into the plug-in window's page, for scripted runs and tests. No
// real host knows it. Queried on the plug-in view; the host's user-interface thread.
class IEditorViewAccess : public Steinberg::FUnknown
{
public:
  // Completed page loads since the view was made, over all its openings.
  virtual Steinberg::uint32 pageLoads() = 0;
  // Runs a script in the loaded page as the page's own script would; dropped while the
  // window is closed or the page loads.
  virtual void runPageScript(const char* script) = 0;

  static constexpr Steinberg::InterfaceId iid =
    Steinberg::MakeInterfaceId(0x546C566B, 0x45646974, 0x56696577, 0x41636365);

protected:
  ~IEditorViewAccess() = default;
};

} // namespace iplug
