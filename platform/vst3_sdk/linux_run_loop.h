#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg::Linux
{

using TimerInterval = uint64;  // milliseconds
using FileDescriptor = int;

// Called by the host's run loop when a registered file descriptor is readable.
class IEventHandler : public FUnknown
{
public:
  virtual void onFDIsSet(FileDescriptor fd) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
  ~IEventHandler() = default;
};

// Called by the host's run loop at every tick of a registered timer.
class ITimerHandler : public FUnknown
{
public:
  virtual void onTimer() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
  ~ITimerHandler() = default;
};

// The host's user-interface loop on Linux, found by queryInterface on the plug-in frame
// (or on the factory's host context). Its handlers run on the user-interface thread.
class IRunLoop : public FUnknown
{
public:
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
  ~IRunLoop() = default;
};

} // namespace Steinberg::Linux
