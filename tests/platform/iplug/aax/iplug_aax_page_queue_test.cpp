/*
 * Checks that host parameter updates reach the page as scripts only on the user-interface timer
 * tick, oldest first, with the idle hook last. It also checks that a full queue keeps its first
 * 512 values and that the tick then resends every parameter. A host thread and a ticking thread
 * running together must still leave the page showing each parameter's final value. Each test
 * drives TestAAXPlugin through UpdateParameterNormalizedValue and OnUserInterfaceTimerTick and
 * compares pageLog, which collects every script the page receives.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/iplug/aax/test_aax_plugin.h"

namespace
{

using talvik::testing::TestAAXPlugin;
using Lines = std::vector<std::string>;

// Builds the exact script line the page should get, with the value formatted by %f to six
// decimals; PageValue(2, 0.5) gives "SPVFD(2, 0.500000)".
std::string PageValue(int paramIdx, double normalized)
{
  char text[64];
  std::snprintf(text, sizeof text, "SPVFD(%i, %f)", paramIdx, normalized);
  return text;
}

TEST(AAXPageQueueTest, HostValuesReachThePageAtTheNextTickOldestFirst)
{
  TestAAXPlugin plugin;
  plugin.UpdateParameterNormalizedValue("1", 0.75);
  plugin.UpdateParameterNormalizedValue("3", 0.3);  // "Mode" holds item 1
  plugin.UpdateParameterNormalizedValue("2", 1.0);
  plugin.UpdateParameterNormalizedValue("1", 0.25);
  // Updates alone send nothing to the page; only the tick delivers them.
  EXPECT_TRUE(plugin.pageLog.empty());

  plugin.OnUserInterfaceTimerTick();
  // Host ID "3" is index 2, and 0.3 reaches the page as 0.5, the stored item's normalized value.
  // The two updates of "1" both arrive in order rather than being merged.
  const Lines expected = {PageValue(0, 0.75), PageValue(2, 0.5), PageValue(1, 1.0), PageValue(0, 0.25), "idle"};
  EXPECT_EQ(plugin.pageLog, expected);

  plugin.pageLog.clear();
  // With the queue drained, a second tick only runs the idle hook.
  plugin.OnUserInterfaceTimerTick();
  EXPECT_EQ(plugin.pageLog, Lines{"idle"});
}

// The ring keeps the first 512 values; what it had to drop is in the parameters by then,
// so the tick ends with the whole page refreshed rather than a page left behind.
TEST(AAXPageQueueTest, AFullQueueKeepsItsFirstValuesAndTheTickRefreshesThePage)
{
  TestAAXPlugin plugin;
  Lines sent;
  for (int i = 0; i < 600; ++i)
  {
    // Sends 600 values, cycling through 241 steps from 0 to 1, all to Gain.
    const double normalized = (i % 241) / 240.0;
    plugin.UpdateParameterNormalizedValue("1", normalized);
    // The expected line uses the normalized value the parameter stored, not the one sent, so it
    // matches whatever the parameter kept.
    sent.push_back(PageValue(0, plugin.GetParam(0)->GetNormalized()));
  }
  plugin.OnUserInterfaceTimerTick();

  // After the first 512 queued values, the refresh sends every parameter in index order with its
  // current value, then idle.
  Lines expected(sent.begin(), sent.begin() + 512);
  for (int i = 0; i < plugin.NParams(); ++i)
    expected.push_back(PageValue(i, plugin.GetParam(i)->GetNormalized()));
  expected.push_back("idle");
  EXPECT_EQ(plugin.pageLog, expected);

  plugin.pageLog.clear();
  plugin.OnUserInterfaceTimerTick();
  EXPECT_EQ(plugin.pageLog, Lines{"idle"});
}

TEST(AAXPageQueueTest, FiveHundredTwelveValuesFitWithoutARefresh)
{
  TestAAXPlugin plugin;
  for (int i = 0; i < 512; ++i)
    plugin.UpdateParameterNormalizedValue("2", i % 2);
  plugin.OnUserInterfaceTimerTick();
  // 512 values plus idle, with no refresh lines, so exactly 512 fit.
  ASSERT_EQ(plugin.pageLog.size(), 513u);
  EXPECT_EQ(plugin.pageLog[510], PageValue(1, 0.0));
  EXPECT_EQ(plugin.pageLog[511], PageValue(1, 1.0));
  EXPECT_EQ(plugin.pageLog[512], "idle");
}

// A host thread sets parameters while the user-interface thread ticks: every value the page
// shows is one the host set, and after the last tick the page shows every final value.
TEST(AAXPageQueueTest, HostThreadAndTimerThreadMeetOnlyInTheQueue)
{
  constexpr int kUpdates = 20000;
  TestAAXPlugin plugin;
  std::atomic<bool> hostDone{false};
  // One set of sent lines per parameter; only the host thread writes it, and it is read after the
  // join.
  std::vector<std::set<std::string>> valuesSent(3);

  std::thread host([&] {
    for (int i = 0; i < kUpdates; ++i)
    {
      const int paramIdx = i % 3;
      // Values step through 0..1 in hundredths, in a scattered order.
      const double normalized = ((i * 7) % 101) / 100.0;
      plugin.UpdateParameterNormalizedValue(std::to_string(paramIdx + 1).c_str(), normalized);
      valuesSent[static_cast<size_t>(paramIdx)].insert(PageValue(paramIdx, plugin.GetParam(paramIdx)->GetNormalized()));
    }
    hostDone = true;
  });
  std::thread timer([&] {
    while (!hostDone)
      plugin.OnUserInterfaceTimerTick();
    // One last tick after the host finishes delivers whatever it queued after the loop's final
    // tick.
    plugin.OnUserInterfaceTimerTick();
  });
  host.join();
  timer.join();

  std::map<int, std::string> lastShown;
  for (const std::string& line : plugin.pageLog)
  {
    if (line == "idle")
      continue;
    int paramIdx = -1;
    // Recovers the parameter index from the start of the line.
    ASSERT_EQ(std::sscanf(line.c_str(), "SPVFD(%i,", &paramIdx), 1) << line;
    // A line showing the parameter's default is accepted too, as a whole-page refresh can carry a
    // value the host has not set yet.
    const bool refreshedDefault = line == PageValue(paramIdx, plugin.GetParam(paramIdx)->GetDefaultNormalized());
    EXPECT_TRUE(valuesSent[static_cast<size_t>(paramIdx)].count(line) == 1 || refreshedDefault) << line;
    // Later lines overwrite earlier ones, so this ends up holding each parameter's last shown
    // line.
    lastShown[paramIdx] = line;
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lastShown[i], PageValue(i, plugin.GetParam(i)->GetNormalized())) << i;
}

} // namespace
