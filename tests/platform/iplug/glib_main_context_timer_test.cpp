/*
 * Checks that iplug::GLibMainContextTimer calls its callback on the default GLib main context only
 * while the timer exists, and only when this thread can own that context. The first test counts
 * ticks while the main loop runs, then watches for silence after the timer is destroyed. The
 * second test holds the context on another thread while the timer is built, and expects the timer
 * never to start.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/iplug/glib_main_context_timer.h"
#include "testing/glib_loop.h"

namespace
{

using namespace std::chrono_literals;
using talvik::testing::NothingHappensWithin;
using talvik::testing::RunMainLoopUntil;

TEST(GLibMainContextTimer, TicksAboutEveryPeriodWhileTheMainContextRuns)
{
  constexpr int kTicks = 30;
  int ticks = 0;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::duration taken{};
  {
    iplug::GLibMainContextTimer timer(20, [&] { ++ticks; });
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(timer.IsRunning());
    ASSERT_TRUE(RunMainLoopUntil([&] { return ticks >= kTicks; })) << ticks << " ticks";
    // The elapsed time is read inside the scope, so the time taken to destroy the timer is not
    // counted.
    taken = std::chrono::steady_clock::now() - start;
  }
  // A loaded machine may space the ticks out, never bring them closer than the period:
  // every gap after the first tick is 20 ms or more.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(taken), (ticks - 1) * 20ms) << ticks << " ticks";

  // Gone with the timer.
  const int counted = ticks;
  // Any tick within 100 ms of destruction would change ticks away from the count taken at that
  // moment.
  EXPECT_TRUE(NothingHappensWithin(100ms, [&] { return ticks != counted; })) << ticks - counted << " more ticks";
}

TEST(GLibMainContextTimer, StaysOffWhileAnotherThreadRunsTheMainContext)
{
  std::atomic<bool> owned{false};
  std::atomic<bool> release{false};
  // This thread holds the default context until release is set; the main thread waits for owned so
  // the timer is surely built while the context is held.
  std::thread loop([&] {
    g_main_context_acquire(nullptr);
    owned = true;
    while (!release)
      std::this_thread::sleep_for(1ms);
    g_main_context_release(nullptr);
  });
  while (!owned)
    std::this_thread::sleep_for(1ms);

  int ticks = 0;
  // The timer is built while another thread owns the default context; it must stay off even after
  // that thread releases the context.
  iplug::GLibMainContextTimer timer(20, [&] { ++ticks; });
  EXPECT_FALSE(timer.IsRunning());
  release = true;
  loop.join();
  EXPECT_TRUE(NothingHappensWithin(100ms, [&] { return ticks != 0; })) << ticks << " ticks";
}

} // namespace
