// Every interface ID as Linux hosts store it, byte for byte: a wrong byte order or a
// mistyped word means a host never finds the interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/vst3_sdk/iattribute_list.h"
#include "platform/vst3_sdk/iaudio_processor.h"
#include "platform/vst3_sdk/ibstream.h"
#include "platform/vst3_sdk/icomponent.h"
#include "platform/vst3_sdk/icomponent_handler.h"
#include "platform/vst3_sdk/iedit_controller.h"
#include "platform/vst3_sdk/ihost_application.h"
#include "platform/vst3_sdk/iinfo_listener.h"
#include "platform/vst3_sdk/iparameter_changes.h"
#include "platform/vst3_sdk/iplug_view.h"
#include "platform/vst3_sdk/iplugin_base.h"
#include "platform/vst3_sdk/iplugin_factory.h"
#include "platform/vst3_sdk/linux_run_loop.h"

namespace
{

using namespace Steinberg;

// Formats each byte as two upper-case hex digits, with a space before every pair but the first, so
// a failure shows the whole ID in the same form as the table; pair holds at most a space, two
// digits and the terminator.
std::string HexBytes(const InterfaceId& id)
{
  std::string text;
  for (char byte : id)
  {
    char pair[4];
    // The cast to unsigned char matters: a char with its high bit set would otherwise promote to a
    // negative int, print as eight hex digits and be cut short by the four-char buffer.
    std::snprintf(pair, sizeof pair, "%s%02X", text.empty() ? "" : " ", static_cast<unsigned char>(byte));
    text += pair;
  }
  return text;
}

TEST(InterfaceIdTest, EveryIdHasTheBytesHostsLookFor)
{
  struct Case
  {
    const char* name;
    InterfaceId id;
    const char* bytes;
  };
  // One row per interface: the name only labels a failure, the ID comes from the interface's
  // header, and the bytes are the expected text in HexBytes' format.
  const Case cases[] = {
    {"FUnknown", FUnknown::iid, "00 00 00 00 00 00 00 00 C0 00 00 00 00 00 00 46"},
    {"IPluginBase", IPluginBase::iid, "22 88 8D DB 15 6E 45 AE 83 58 B3 48 08 19 06 25"},
    {"IPluginFactory", IPluginFactory::iid, "7A 4D 81 1C 52 11 4A 1F AE D9 D2 EE 0B 43 BF 9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "00 07 B6 50 F2 4B 4C 0B A4 64 ED B9 F0 0B 2A BB"},
    {"IPluginFactory3", IPluginFactory3::iid, "45 55 A2 AB C1 23 4E 57 9B 12 29 10 36 87 89 31"},
    {"IComponent", Vst::IComponent::iid, "E8 31 FF 31 F2 D5 43 01 92 8E BB EE 25 69 78 02"},
    {"IAudioProcessor", Vst::IAudioProcessor::iid, "42 04 3F 99 B7 DA 45 3C A5 69 E7 9D 9A AE C3 3D"},
    {"IEditController", Vst::IEditController::iid, "DC D7 BB E3 77 42 44 8D A8 74 AA CC 97 9C 75 9E"},
    {"IBStream", IBStream::iid, "C3 BF 6E A2 30 99 47 52 9B 6B F9 90 1E E3 3E 9B"},
    {"IParameterChanges", Vst::IParameterChanges::iid, "A4 77 96 63 0B B6 4A 56 B4 43 84 A8 46 6F EB 9D"},
    {"IParamValueQueue", Vst::IParamValueQueue::iid, "01 26 3A 18 ED 07 4F 6F 98 C9 D3 56 46 86 F9 BA"},
    {"IComponentHandler", Vst::IComponentHandler::iid, "93 A0 BE A3 0B D0 45 DB 8E 89 0B 0C C1 E4 6A C6"},
    {"IHostApplication", Vst::IHostApplication::iid, "58 E5 95 CC DB 2D 49 69 8B 6A AF 8C 36 A6 64 E5"},
    {"IAttributeList", Vst::IAttributeList::iid, "1E 5F 0A EB CC 7F 45 33 A2 54 40 11 38 AD 5E E4"},
    {"IInfoListener", Vst::ChannelContext::IInfoListener::iid, "0F 19 47 81 8D 98 4A DA BB A0 C1 EF C0 11 D8 D0"},
    {"IPlugView", IPlugView::iid, "5B C3 25 07 D0 60 49 EA A6 15 1B 52 2B 75 5B 29"},
    {"IPlugFrame", IPlugFrame::iid, "36 7F AF 01 AF A9 46 93 8D 4D A2 A0 ED 08 82 A3"},
    {"IRunLoop", Linux::IRunLoop::iid, "18 C3 53 66 97 76 4F 1A 9C 5B 83 85 7A 87 13 89"},
    {"IEventHandler", Linux::IEventHandler::iid, "56 1E 65 C9 13 A0 49 6F 81 3A 2C 35 65 4D 79 83"},
    {"ITimerHandler", Linux::ITimerHandler::iid, "10 BD D9 4F 41 42 47 74 82 1F AD 8F EC A7 2C A9"},
  };
  // EXPECT rather than ASSERT, so every wrong ID is reported in the same run instead of only the
  // first.
  for (const Case& c : cases)
    EXPECT_EQ(HexBytes(c.id), c.bytes) << c.name;
}

} // namespace
