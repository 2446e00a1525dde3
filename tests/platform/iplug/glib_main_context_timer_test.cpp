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
using talvik::testing::RunMainLoopFor;

TEST(GLibMainContextTimer, TicksAboutEveryPeriodWhileTheMainContextRuns)
{
  int ticks = 0;
  {
    iplug::GLibMainContextTimer timer(20, [&] { ++ticks; });
    ASSERT_TRUE(timer.IsRunning());
    RunMainLoopFor(1000ms);
  }
  // 50 in a second; a loaded machine may skip some, never add any.
  EXPECT_GE(ticks, 30);
  EXPECT_LE(ticks, 51);

  // Gone with the timer.
  const int before = ticks;
  RunMainLoopFor(100ms);
  EXPECT_EQ(ticks, before);
}

TEST(GLibMainContextTimer, StaysOffWhileAnotherThreadRunsTheMainContext)
{
  std::atomic<bool> owned{false};
  std::atomic<bool> release{false};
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
  iplug::GLibMainContextTimer timer(20, [&] { ++ticks; });
  EXPECT_FALSE(timer.IsRunning());
  release = true;
  loop.join();
  RunMainLoopFor(100ms);
  EXPECT_EQ(ticks, 0);
}

} // namespace
