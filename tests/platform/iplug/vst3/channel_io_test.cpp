/*
 * Runs ParseChannelIo over texts of blank-separated "in-out" tokens. A token that is not two plain
 * numbers joined by one dash is skipped while the rest still parse. Skipped tokens include a sign,
 * an extra dash and a number too large.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/vst3/channel_io.h"

namespace
{

using iplug::ChannelIoPair;

TEST(ChannelIoTest, ReadsThePairsAndSkipsWhatIsNotAPair)
{
  struct Case
  {
    std::string text;
    std::vector<ChannelIoPair> pairs;
  };
  const std::vector<Case> cases = {
    {"1-1 2-2", {{1, 1}, {2, 2}}},
    {"  0-2\t1-2  ", {{0, 2}, {1, 2}}},
    {"", {}},
    {"1-1 x-2 2- -2 3-3-3 2-2", {{1, 1}, {2, 2}}},
    {"-1-1 4-+4 99999999999-1", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iplug::ParseChannelIo(c.text), c.pairs) << '"' << c.text << '"';
}

} // namespace
