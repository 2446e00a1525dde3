/*
 * Checks ParameterChanges, built with a fixed number of queues and of points per queue. Points
 * stay sorted by sample offset, and a point at an existing offset replaces that point's value. A
 * full container refuses more instead of growing. clearQueue empties everything so the queues can
 * be reused.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/vst3_sdk/parameter_changes.h"

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Reads a queue's points in index order into pairs, so a whole queue compares at once.
std::vector<std::pair<int32, ParamValue>> PointsOf(IParamValueQueue& queue)
{
  std::vector<std::pair<int32, ParamValue>> points;
  for (int32 i = 0; i < queue.getPointCount(); ++i)
  {
    int32 offset = 0;
    ParamValue value = 0.0;
    queue.getPoint(i, offset, value);
    points.emplace_back(offset, value);
  }
  return points;
}

TEST(ParameterChangesTest, KeepsPointsInOffsetOrderAndReplacesAPointAtTheSameOffset)
{
  ParameterChanges changes(2, 3);
  int32 queueIndex = -1;
  IParamValueQueue* queue = changes.addParameterData(7, queueIndex);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queueIndex, 0);

  int32 pointIndex = -1;
  queue->addPoint(40, 0.4, pointIndex);
  queue->addPoint(10, 0.1, pointIndex);
  // Offset 10 is inserted before 40, so it gets index 0; the second point at 40 then replaces the
  // first, at index 1, and the count stays 2.
  EXPECT_EQ(pointIndex, 0);
  queue->addPoint(40, 0.5, pointIndex);
  EXPECT_EQ(pointIndex, 1);
  EXPECT_EQ(PointsOf(*queue), (std::vector<std::pair<int32, ParamValue>>{{10, 0.1}, {40, 0.5}}));

  int32 offset = 0;
  ParamValue value = 0.0;
  EXPECT_EQ(queue->getPoint(2, offset, value), kInvalidArgument);
  EXPECT_EQ(queue->getPoint(-1, offset, value), kInvalidArgument);
}

TEST(ParameterChangesTest, RefusesWhatDoesNotFitInsteadOfGrowing)
{
  ParameterChanges changes(1, 2);
  int32 index = 0;
  IParamValueQueue* queue = changes.addParameterData(1, index);
  // Asking again for parameter 1 returns its existing queue, so only the second ID, 2, overflows
  // the single queue slot.
  EXPECT_EQ(changes.addParameterData(1, index), queue);  // the same parameter's queue again
  EXPECT_EQ(changes.addParameterData(2, index), nullptr);

  EXPECT_EQ(queue->addPoint(0, 0.0, index), kResultOk);
  EXPECT_EQ(queue->addPoint(1, 0.0, index), kResultOk);
  // A third point goes beyond the two per queue: kResultFalse, and the count stays at 2.
  EXPECT_EQ(queue->addPoint(2, 0.0, index), kResultFalse);
  EXPECT_EQ(queue->getPointCount(), 2);
}

TEST(ParameterChangesTest, ClearingReadiesEveryQueueForTheNextBlock)
{
  ParameterChanges changes(1, 2);
  int32 index = 0;
  changes.addParameterData(1, index)->addPoint(0, 0.3, index);
  changes.clearQueue();
  EXPECT_EQ(changes.getParameterCount(), 0);
  EXPECT_EQ(changes.getParameterData(0), nullptr);

  // The freed slot is reused for a new ID and starts with no points.
  IParamValueQueue* queue = changes.addParameterData(5, index);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->getParameterId(), 5u);
  EXPECT_EQ(queue->getPointCount(), 0);
}

} // namespace
