/*
 * Tests a ring that holds at most 512 ints. It checks that a push into a full ring fails and that
 * pops come out oldest first. It also checks that capacity survives wrapping, and that one writer
 * thread and the reading test thread pass 200000 entries in order, each yielding while the ring is
 * full or empty.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/iplug/single_writer_ring.h"

namespace
{

using Ring = iplug::SingleWriterRing<int, 512>;

TEST(SingleWriterRingTest, HoldsFiveHundredTwelveEntriesOldestFirstAndDropsTheRest)
{
  Ring ring;
  int entry = -1;
  EXPECT_FALSE(ring.Pop(entry));
  for (int i = 0; i < 512; ++i)
    ASSERT_TRUE(ring.Push(i)) << i;
  // The 513th push is refused, and the 512 entries already held stay poppable in order.
  EXPECT_FALSE(ring.Push(512));
  for (int i = 0; i < 512; ++i)
  {
    ASSERT_TRUE(ring.Pop(entry));
    EXPECT_EQ(entry, i);
  }
  EXPECT_FALSE(ring.Pop(entry));
}

TEST(SingleWriterRingTest, KeepsItsCapacityAcrossTheWrap)
{
  Ring ring;
  int entry = 0;
  // Five rounds of 300 move the positions 1500 entries on, past 512 and 1024, so the last 512
  // pushes start mid-buffer.
  for (int round = 0; round < 5; ++round)
  {
    for (int i = 0; i < 300; ++i)
      ASSERT_TRUE(ring.Push(round * 1000 + i));
    for (int i = 0; i < 300; ++i)
    {
      ASSERT_TRUE(ring.Pop(entry));
      EXPECT_EQ(entry, round * 1000 + i);
    }
  }
  for (int i = 0; i < 512; ++i)
    ASSERT_TRUE(ring.Push(i));
  EXPECT_FALSE(ring.Push(0));
}

TEST(SingleWriterRingTest, OneWriterAndOneReaderSeeEveryEntryInOrder)
{
  constexpr int kEntries = 200000;
  Ring ring;
  std::thread writer([&] {
    for (int i = 0; i < kEntries; ++i)
      while (!ring.Push(i))
        std::this_thread::yield();
  });
  std::vector<int> received;
  received.reserve(kEntries);
  int entry = 0;
  while (static_cast<int>(received.size()) < kEntries)
  {
    if (ring.Pop(entry))
      received.push_back(entry);
    else
      std::this_thread::yield();
  }
  writer.join();
  for (int i = 0; i < kEntries; ++i)
    ASSERT_EQ(received[static_cast<size_t>(i)], i);
  EXPECT_FALSE(ring.Pop(entry));
}

} // namespace
