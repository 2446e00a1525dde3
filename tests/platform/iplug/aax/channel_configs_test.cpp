/*
 * Checks that ParseChannelConfigs turns whitespace-separated entries into input and output bus
 * lists and the largest totals. In an entry, the dash divides inputs from outputs and a dot
 * divides buses within a side. A side of 0 has no buses, and a malformed entry is skipped while
 * the other entries still count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/aax/channel_configs.h"

namespace
{

using Buses = std::vector<int>;

struct ParseCase
{
  const char* text;
  std::vector<std::pair<Buses, Buses>> configs;
  int maxNInputs, maxNOutputs, maxNInputBuses, maxNOutputBuses;
};

TEST(ParseChannelConfigsTest, EntriesBecomeConfigurationsAndMaxima)
{
  // For "2.1-2" the inputs total 3 over two buses, so maxNInputs is 3 and maxNInputBuses is 2.
  // Each maximum comes from the largest entry wherever it stands, as "8-8 1-1" shows.
  const ParseCase cases[] = {
    {"1-1 2-2", {{{1}, {1}}, {{2}, {2}}}, 2, 2, 1, 1},
    {"", {}, 0, 0, 0, 0},
    {"  1-1 \t 2-2  ", {{{1}, {1}}, {{2}, {2}}}, 2, 2, 1, 1},
    {"2.1-2", {{{2, 1}, {2}}}, 3, 2, 2, 1},
    {"0-2", {{{}, {2}}}, 0, 2, 0, 1},
    {"1-1.0.2", {{{1}, {1, 2}}}, 1, 3, 1, 2},
    {"8-8 1-1", {{{8}, {8}}, {{1}, {1}}}, 8, 8, 1, 1},
    // Entries that do not read as two sides of counts are left out.
    {"1 1- -1 a-1 1-1-1 1..1-1 +1-1 1-x", {}, 0, 0, 0, 0},
    {"1-1 x 2-2", {{{1}, {1}}, {{2}, {2}}}, 2, 2, 1, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const iplug::ChannelConfigs parsed = iplug::ParseChannelConfigs(c.text);
    ASSERT_EQ(parsed.configs.size(), c.configs.size());
    for (size_t i = 0; i < c.configs.size(); ++i)
    {
      EXPECT_EQ(parsed.configs[i].inputBuses, c.configs[i].first);
      EXPECT_EQ(parsed.configs[i].outputBuses, c.configs[i].second);
    }
    EXPECT_EQ(parsed.maxNInputs, c.maxNInputs);
    EXPECT_EQ(parsed.maxNOutputs, c.maxNOutputs);
    EXPECT_EQ(parsed.maxNInputBuses, c.maxNInputBuses);
    EXPECT_EQ(parsed.maxNOutputBuses, c.maxNOutputBuses);
  }
}

} // namespace
