/*
 * Checks MemoryStream against the IBStream result codes. A short read at the end succeeds with the
 * bytes there are. A seek that would land before the beginning is refused and leaves the position
 * alone. A write past the end grows the bytes and fills the gap with zeros.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/vst3_sdk/memory_stream.h"

namespace
{

using namespace Steinberg;

TEST(MemoryStreamTest, ReadsWhatThereIsAndSucceedsWithNothingAtTheEnd)
{
  MemoryStream stream({1, 2, 3, 4, 5});
  uint8 buffer[4] = {};
  int32 delivered = -1;

  EXPECT_EQ(stream.read(buffer, 4, &delivered), kResultOk);
  EXPECT_EQ(delivered, 4);
  // One byte is left, so the second read delivers 1 and still returns kResultOk; at the end a read
  // delivers 0 with kResultOk, while a negative count is kInvalidArgument.
  EXPECT_EQ(stream.read(buffer, 4, &delivered), kResultOk);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(stream.read(buffer, 4, &delivered), kResultOk);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(stream.read(buffer, -1, &delivered), kInvalidArgument);
}

TEST(MemoryStreamTest, SeeksFromEachOriginAndRefusesPositionsBeforeTheBeginning)
{
  MemoryStream stream({0, 1, 2, 3, 4, 5, 6, 7});
  struct Case
  {
    int64 position;
    int32 mode;
    tresult result;
    int64 expected;  // position afterwards
  };
  // Each row starts from the position the row before left: 3, then 3+2=5, then 8-1=7 from the end;
  // refused seeks keep 7, the most negative int64 from the end included, and a seek past the end
  // to 20 is allowed.
  const Case cases[] = {
    {3, IBStream::kIBSeekSet, kResultOk, 3},
    {2, IBStream::kIBSeekCur, kResultOk, 5},
    {-1, IBStream::kIBSeekEnd, kResultOk, 7},
    {-1, IBStream::kIBSeekSet, kInvalidArgument, 7},
    {-8, IBStream::kIBSeekCur, kInvalidArgument, 7},
    {std::numeric_limits<int64>::min(), IBStream::kIBSeekEnd, kInvalidArgument, 7},
    {4, 7, kInvalidArgument, 7},
    {20, IBStream::kIBSeekSet, kResultOk, 20},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(stream.seek(c.position, c.mode), c.result) << c.position << " from " << c.mode;
    int64 now = -1;
    stream.tell(&now);
    EXPECT_EQ(now, c.expected) << c.position << " from " << c.mode;
  }
}

TEST(MemoryStreamTest, WritesGrowTheBytesAndFillAGapWithZeros)
{
  MemoryStream stream;
  uint8 bytes[] = {7, 8};
  int32 written = 0;
  EXPECT_EQ(stream.write(bytes, 2, &written), kResultOk);
  EXPECT_EQ(written, 2);
  // Seeking to 4, past the 2-byte end, and writing leaves bytes 2 and 3 as zeros; the later
  // overwrite at 1 changes one byte without growing.
  stream.seek(4, IBStream::kIBSeekSet);
  stream.write(bytes, 2);
  EXPECT_EQ(stream.bytes(), (std::vector<uint8>{7, 8, 0, 0, 7, 8}));

  stream.seek(1, IBStream::kIBSeekSet);
  stream.write(bytes, 1);
  EXPECT_EQ(stream.bytes(), (std::vector<uint8>{7, 7, 0, 0, 7, 8}));
}

} // namespace
