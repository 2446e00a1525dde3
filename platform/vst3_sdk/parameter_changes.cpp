/*
 * Implements the host's parameter change containers. ParameterChanges makes all its
 * ParameterValueQueue objects in its constructor and hands them to parameters in order of first
 * use, counted by mUsed; clearQueue gives them all back for the next block. A queue loses its old
 * points only when reset gives it to a parameter again.
 */
#include "platform/vst3_sdk/parameter_changes.h"

#include <algorithm>

namespace Steinberg::Vst
{

ParameterValueQueue::ParameterValueQueue(int32 maxPoints)
  : mCapacity(static_cast<size_t>(std::max(maxPoints, 0)))
{
  // Reserving the full capacity means the insert in addPoint never reallocates while below the
  // limit.
  mPoints.reserve(mCapacity);
}

void ParameterValueQueue::reset(ParamID id)
{
  mId = id;
  mPoints.clear();
}

tresult ParameterValueQueue::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (SameId(interfaceId, FUnknown::iid.data()) || SameId(interfaceId, IParamValueQueue::iid.data()))
  {
    *obj = static_cast<IParamValueQueue*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
  if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].sampleOffset;
  value = mPoints[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
  // Finds the first point at or after the new offset; with points at 0 and 64, adding 32 gives
  // index 1 and moves 64 to index 2.
  const auto later = std::find_if(mPoints.begin(), mPoints.end(),
                                  [&](const Point& point) { return point.sampleOffset >= sampleOffset; });
  // Replacing the value at an existing offset succeeds even in a full queue, since no point is
  // added.
  if (later != mPoints.end() && later->sampleOffset == sampleOffset)
  {
    later->value = value;
    index = static_cast<int32>(later - mPoints.begin());
    return kResultOk;
  }
  if (mPoints.size() >= mCapacity)
    return kResultFalse;
  index = static_cast<int32>(later - mPoints.begin());
  mPoints.insert(later, Point{sampleOffset, value});
  return kResultOk;
}

ParameterChanges::ParameterChanges(int32 maxParameters, int32 maxPointsPerParameter)
{
  mQueues.reserve(static_cast<size_t>(std::max(maxParameters, 0)));
  // mQueues never grows after this loop, so the queue pointers handed out below stay valid for the
  // object's life; a negative count makes no queues.
  for (int32 i = 0; i < maxParameters; ++i)
    mQueues.emplace_back(maxPointsPerParameter);
}

tresult ParameterChanges::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (SameId(interfaceId, FUnknown::iid.data()) || SameId(interfaceId, IParameterChanges::iid.data()))
  {
    *obj = static_cast<IParameterChanges*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index)
{
  if (index < 0 || index >= mUsed)
    return nullptr;
  return &mQueues[static_cast<size_t>(index)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
  // A linear search over the queues in use, so a parameter gets at most one queue per block.
  for (int32 i = 0; i < mUsed; ++i)
  {
    if (mQueues[static_cast<size_t>(i)].getParameterId() == id)
    {
      index = i;
      return &mQueues[static_cast<size_t>(i)];
    }
  }
  if (static_cast<size_t>(mUsed) >= mQueues.size())
    return nullptr;
  index = mUsed;
  ParameterValueQueue& queue = mQueues[static_cast<size_t>(mUsed++)];
  queue.reset(id);
  return &queue;
}

} // namespace Steinberg::Vst
