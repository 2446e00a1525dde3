#pragma once

#include <cstddef>

#include "platform/vst3_sdk/ibstream.h"
#include "platform/vst3_sdk/iplugin_base.h"
#include "platform/vst3_sdk/vst_types.h"

namespace Steinberg::Vst
{

// What the host learns about one bus: 276 bytes.
struct BusInfo
{
  enum BusFlags : uint32
  {
    kDefaultActive = 1 << 0,
    kIsControlVoltage = 1 << 1,
  };

  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

// Which input a channel of an output follows; only plug-ins with several buses answer.
struct RoutingInfo
{
  MediaType mediaType;
  int32 busIndex;
  int32 channel;  // -1: every channel
};
static_assert(sizeof(RoutingInfo) == 12);

// The component: buses, activation and the state the host keeps in its project. The
// host's user-interface thread.
class IComponent : public IPluginBase
{
public:
  // The class ID of a separate edit controller; may come before initialize.
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
  ~IComponent() = default;
};

} // namespace Steinberg::Vst
