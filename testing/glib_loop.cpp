/*
 * Runs GLib's default main context for the test waits. RunMainLoopUntil checks done() once before
 * looping and again after every iteration. NothingHappensWithin keeps its own deadline inside that
 * predicate. RunMainLoopFor is NothingHappensWithin with a predicate that never fires.
 */
#include "testing/glib_loop.h"

#include <glib.h>

namespace talvik::testing
{

bool RunMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
  const auto end = std::chrono::steady_clock::now() + limit;
  // Wakes the loop at least every 10 ms, so the time limit holds while nothing happens.
  const guint wake = g_timeout_add(10, [](gpointer) { return gboolean{G_SOURCE_CONTINUE}; }, nullptr);
  bool finished = done();
  while (!finished && std::chrono::steady_clock::now() < end)
  {
    g_main_context_iteration(nullptr, TRUE);
    finished = done();
  }
  g_source_remove(wake);
  return finished;
}

bool NothingHappensWithin(std::chrono::milliseconds span, const std::function<bool()>& happened)
{
  const auto end = std::chrono::steady_clock::now() + span;
  bool seen = false;
  // The outer limit gets an extra second, so the predicate's own end time, not that limit, ends
  // the loop.
  RunMainLoopUntil(
    [&] {
      seen = happened();
      return seen || std::chrono::steady_clock::now() >= end;
    },
    span + std::chrono::seconds(1));
  return !seen;
}

void RunMainLoopFor(std::chrono::milliseconds duration)
{
  NothingHappensWithin(duration, [] { return false; });
}

} // namespace talvik::testing
