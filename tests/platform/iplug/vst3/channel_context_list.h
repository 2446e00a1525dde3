#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/vst3_sdk/iattribute_list.h"

namespace talvik::testing
{

// The channel context as a host hands it over: texts by key, only for the length of the
// call. A text is copied into the plug-in's field as far as the field's room goes, with
// its terminator only when there is room left for it, as hosts copy bytes.
class ChannelContextList final : public Steinberg::Vst::IAttributeList
{
public:
  Steinberg::tresult queryInterface(Steinberg::FIDString, void** obj) override
  {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 addRef() override { return 1; }
  Steinberg::uint32 release() override { return 1; }

  Steinberg::tresult setInt(AttrID, Steinberg::int64) override { return Steinberg::kResultFalse; }
  Steinberg::tresult getInt(AttrID, Steinberg::int64&) override { return Steinberg::kResultFalse; }
  Steinberg::tresult setFloat(AttrID, double) override { return Steinberg::kResultFalse; }
  Steinberg::tresult getFloat(AttrID, double&) override { return Steinberg::kResultFalse; }
  Steinberg::tresult setString(AttrID id, const Steinberg::char16* string) override
  {
    if (!id || !string)
      return Steinberg::kInvalidArgument;
    texts[id] = string;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult getString(AttrID id, Steinberg::char16* string, Steinberg::uint32 sizeInBytes) override
  {
    const auto found = id ? texts.find(id) : texts.end();
    if (found == texts.end() || !string)
      return Steinberg::kResultFalse;
    const size_t room = sizeInBytes / sizeof(Steinberg::char16);
    const size_t units = std::min(found->second.size() + 1, room);  // with the terminator
    std::memcpy(string, found->second.c_str(), units * sizeof(Steinberg::char16));
    return Steinberg::kResultOk;
  }
  Steinberg::tresult setBinary(AttrID, const void*, Steinberg::uint32) override { return Steinberg::kResultFalse; }
  Steinberg::tresult getBinary(AttrID, const void*&, Steinberg::uint32&) override { return Steinberg::kResultFalse; }

  std::map<std::string, std::u16string> texts;
};

} // namespace talvik::testing
