#pragma once

#include <functional>
#include <memory>

namespace iplug
{

// A repeating timer on GLib's default main context, for hosts whose user-interface thread
// runs GLib (GTK hosts, and Qt's usual event loop). GLib is looked up among the libraries
// the process has already loaded, never loaded for it: a process without GLib runs no
// main context, and gets no timer. Made and destroyed on the host's user-interface
// thread; the tick runs there.
class GLibMainContextTimer
{
public:
  GLibMainContextTimer(unsigned periodMilliseconds, std::function<void()> tick);
  ~GLibMainContextTimer();

  GLibMainContextTimer(const GLibMainContextTimer&) = delete;
  GLibMainContextTimer& operator=(const GLibMainContextTimer&) = delete;

  // Whether the ticks run: GLib is in the process and its main context is not run by
  // another thread.
  bool IsRunning() const { return mSourceId != 0; }

private:
  struct GLibCalls;

  std::function<void()> mTick;
  void* mGLib = nullptr;
  std::unique_ptr<GLibCalls> mCalls;
  unsigned mSourceId = 0;
};

} // namespace iplug
