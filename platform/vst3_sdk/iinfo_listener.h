#pragma once

#include "platform/vst3_sdk/iattribute_list.h"

namespace Steinberg::Vst::ChannelContext
{

// Keys of the channel context a host may send; each is optional.
inline constexpr const char* kChannelNameKey = "channel name";
inline constexpr const char* kChannelNameLengthKey = "channel name length";

// Told about the mixer channel the plug-in sits on, at the start and on every change
// (rename, recolour, reorder). Queried on the edit controller; user-interface thread.
// The list lives only for the call unless the plug-in adds a reference.
class IInfoListener : public FUnknown
{
public:
  virtual tresult setChannelContextInfos(IAttributeList* list) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);

protected:
  ~IInfoListener() = default;
};

} // namespace Steinberg::Vst::ChannelContext
