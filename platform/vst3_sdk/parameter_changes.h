#pragma once

#include <vector>

#include "platform/vst3_sdk/iparameter_changes.h"

namespace Steinberg::Vst
{

// A host's queue of change points for one parameter, with room fixed when it is made so
// that filling it never allocates. Owned by its ParameterChanges; not reference counted.
class ParameterValueQueue final : public IParamValueQueue
{
public:
  explicit ParameterValueQueue(int32 maxPoints);

  // Empties the queue and gives it to a parameter.
  void reset(ParamID id);

  tresult queryInterface(FIDString interfaceId, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  ParamID getParameterId() override { return mId; }
  int32 getPointCount() override { return static_cast<int32>(mPoints.size()); }
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  // Keeps the points in offset order; a second point at the same offset replaces the
  // first. Refused when the queue is full.
  tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

private:
  struct Point
  {
    int32 sampleOffset;
    ParamValue value;
  };

  ParamID mId = 0;
  size_t mCapacity;
  std::vector<Point> mPoints;
};

// A host's parameter changes for one process call: up to maxParameters queues of up to
// maxPointsPerParameter points, all made up front. Owned by the host; the thread that
// fills it and then processes.
class ParameterChanges final : public IParameterChanges
{
public:
  ParameterChanges(int32 maxParameters, int32 maxPointsPerParameter);

  // Forgets every queue, ready for the next block.
  void clearQueue() { mUsed = 0; }

  tresult queryInterface(FIDString interfaceId, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  int32 getParameterCount() override { return mUsed; }
  IParamValueQueue* getParameterData(int32 index) override;
  // The parameter's queue, made on first use in the block; null when every queue is taken.
  IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

private:
  std::vector<ParameterValueQueue> mQueues;
  int32 mUsed = 0;
};

} // namespace Steinberg::Vst
