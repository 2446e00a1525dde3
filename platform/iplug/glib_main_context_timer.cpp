/*
 * Drives a callback at a fixed period from GLib's default main context, reaching GLib only through
 * functions looked up in a copy the process has already loaded. The constructor stops at the first
 * missing piece and then adds no source, which IsRunning reports. The destructor removes the
 * source, if there is one, before giving back its reference to the library.
 */
#include "platform/iplug/glib_main_context_timer.h"

#include <dlfcn.h>

namespace iplug
{

// The few GLib functions the timer uses, with GLib's C signatures.
struct GLibMainContextTimer::GLibCalls
{
  using SourceFunction = int (*)(void* data);
  using DestroyNotify = void (*)(void* data);

  unsigned (*timeoutAddFull)(int priority, unsigned interval, SourceFunction function, void* data,
                             DestroyNotify notify) = nullptr;
  int (*sourceRemove)(unsigned id) = nullptr;
  void* (*mainContextDefault)() = nullptr;
  int (*mainContextAcquire)(void* context) = nullptr;
  void (*mainContextRelease)(void* context) = nullptr;
};

namespace
{

constexpr int kDefaultPriority = 0;

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
  // The symbol's address is cast to the member's own pointer type; null marks the symbol as
  // absent.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

} // namespace

GLibMainContextTimer::GLibMainContextTimer(unsigned periodMilliseconds, std::function<void()> tick)
  : mTick(std::move(tick))
{
  // RTLD_NOLOAD gives a handle only when GLib is already in the process, and takes a reference
  // that the destructor's dlclose gives back.
  mGLib = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!mGLib)
    return;
  auto calls = std::make_unique<GLibCalls>();
  if (!Find(mGLib, "g_timeout_add_full", calls->timeoutAddFull) ||
      !Find(mGLib, "g_source_remove", calls->sourceRemove) ||
      !Find(mGLib, "g_main_context_default", calls->mainContextDefault) ||
      !Find(mGLib, "g_main_context_acquire", calls->mainContextAcquire) ||
      !Find(mGLib, "g_main_context_release", calls->mainContextRelease))
    return;

  // Another thread running the main context would tick beside this one's calls.
  void* context = calls->mainContextDefault();
  if (!calls->mainContextAcquire(context))
    return;
  // Acquiring succeeds only when no other thread owns the context; it is released at once, because
  // the check is all that is needed.
  calls->mainContextRelease(context);

  auto onTick = [](void* data) -> int {
    static_cast<GLibMainContextTimer*>(data)->mTick();
    return 1;  // G_SOURCE_CONTINUE
  };
  // The source holds this object's address as its data until the destructor removes it; no destroy
  // notify is given.
  mSourceId = calls->timeoutAddFull(kDefaultPriority, periodMilliseconds, onTick, this, nullptr);
  // Stored only on success, so a nonzero mSourceId means mCalls is set when the destructor uses
  // it.
  mCalls = std::move(calls);
}

GLibMainContextTimer::~GLibMainContextTimer()
{
  if (mSourceId != 0)
    mCalls->sourceRemove(mSourceId);
  if (mGLib)
    dlclose(mGLib);
}

} // namespace iplug
