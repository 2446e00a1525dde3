/*
 * Checks how PageBridgePlugin and the page talk to each other. Calls toward the page show up as
 * script lines in its recording view, while page messages fed to HandlePageMessage, or calls such
 * as ResizeEditorFromPage, show up as logged events, parameter values or queued MIDI. Most tests
 * build a fresh plugin, so scripts and events start empty. Outgoing data also goes through queues
 * that OnUserInterfaceTimerTick drains in a fixed order. Hooks that throw, a page that is loading
 * and a missing view must each leave the bridge working.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/iplug/page_base64.h"
#include "tests/platform/iplug/page_bridge_plugin.h"

namespace
{

using talvik::testing::PageBridgePlugin;
using Lines = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

// Copies the characters without a terminating zero, so the size is the text's length.
Bytes BytesOf(const std::string& text)
{
  return Bytes(text.begin(), text.end());
}

struct PayloadCase
{
  std::string payload;
  std::string call;
};

// The size argument is the length of the Base64 text plus one for its zero. For example, "abc"
// encodes to 4 characters, giving 5, and the empty payload gives 1.
TEST(PageBridgeTest, PayloadsTravelAsBase64WithTheSizeOfTheTextAndItsZero)
{
  const std::vector<PayloadCase> cases = {
    {"", "SAMFD(200, 1, \"\")"},
    {"[]", "SAMFD(200, 5, \"W10=\")"},
    {"abc", "SAMFD(200, 5, \"YWJj\")"},
    {"{\"x\":600,\"y\":600}", "SAMFD(200, 25, \"eyJ4Ijo2MDAsInkiOjYwMH0=\")"},
  };
  for (const PayloadCase& c : cases)
  {
    PageBridgePlugin plugin;
    // A fresh plugin for each case keeps exactly one script in view.scripts.
    plugin.SendMessageToPage(200, static_cast<int>(c.payload.size()), c.payload.data());
    EXPECT_EQ(plugin.view.scripts, Lines{c.call}) << c.payload;
  }

  PageBridgePlugin plugin;
  // Control messages follow the same size rule: "[]" becomes "W10=", giving 5.
  plugin.SendControlMessageToPage(3, -1, 2, "[]");
  // Values are written with six decimals and are neither clamped nor checked against a control, so
  // -120 and index -7 pass unchanged.
  plugin.SendControlValueToPage(1, -120.0);
  plugin.SendControlValueToPage(-7, 0.5);
  // The first field, 0, never reaches the script. Only status 0x90 (144) and the two data bytes
  // are sent.
  plugin.SendMidiMessageToPage({0, 0x90, 60, 127});
  const Lines expected = {"SCMFD(3, -1, 5, \"W10=\")", "SCVFD(1, -120.000000)", "SCVFD(-7, 0.500000)", "SMMFD(144, 60, 127)"};
  EXPECT_EQ(plugin.view.scripts, expected);
}

struct ValueCase
{
  int paramIdx;
  double value;
  bool normalized;
  std::string call;
};

// Plain values round to the step through the largest double below one half, so a quotient
// just below a half never rounds up, and are clamped before the shape maps them.
TEST(PageBridgeTest, ParameterValuesReachThePageNormalized)
{
  // Gain spans -12..12, so 6 dB gives 18 / 24 = 0.75 and 0.04 dB gives 12.04 / 24 ≈ 0.501667, with
  // no rounding to the 0.1 step. 99 is clamped to 1. Mode rounds to an item and divides by 2, so
  // 0.5 becomes item 1, giving 0.5, and 1.5 becomes item 2, giving 1.0. The Switch turns 0.7 into
  // 1.
  const std::vector<ValueCase> cases = {
    {0, 0.25, true, "SPVFD(0, 0.250000)"},
    {0, 6.0, false, "SPVFD(0, 0.750000)"},
    {0, 0.04, false, "SPVFD(0, 0.501667)"},  // "Gain" has a step but is not stepped
    {0, 99.0, false, "SPVFD(0, 1.000000)"},
    {2, 0.49999999999999994, false, "SPVFD(2, 0.000000)"},
    {2, 0.5, false, "SPVFD(2, 0.500000)"},
    {2, 1.5, false, "SPVFD(2, 1.000000)"},
    {2, -0.5, false, "SPVFD(2, 0.000000)"},
    {1, 0.7, false, "SPVFD(1, 1.000000)"},
    {3, 0.5, true, ""},  // no such parameter
  };
  for (const ValueCase& c : cases)
  {
    PageBridgePlugin plugin;
    plugin.SendParameterValueToPage(c.paramIdx, c.value, c.normalized);
    // An empty call in a case means no script may be sent at all.
    EXPECT_EQ(plugin.view.scripts, c.call.empty() ? Lines{} : Lines{c.call}) << c.paramIdx << " " << c.value;
  }
}

TEST(PageBridgeTest, CallsAreDroppedWithoutAViewAndWhileThePageLoads)
{
  PageBridgePlugin plugin;
  // While the page loads, control values, refreshes and even the page-loaded descriptions are all
  // dropped, yet the opened hook still runs.
  plugin.view.loading = true;
  plugin.SendControlValueToPage(1, 0.0);
  plugin.RefreshPageParameters();
  plugin.HandlePageLoaded();
  EXPECT_TRUE(plugin.view.scripts.empty());
  plugin.view.loading = false;
  // Detaching leaves the member view in place but unattached, so anything sent after this would
  // show up in it.
  plugin.AttachWebView(nullptr);
  plugin.SendControlValueToPage(1, 0.0);
  plugin.LoadPageText("<html></html>");
  plugin.ResizeEditorFromPage(300, 200);
  EXPECT_TRUE(plugin.view.scripts.empty());
  EXPECT_TRUE(plugin.view.loadedPages.empty());
  EXPECT_TRUE(plugin.view.viewSizes.empty());
  // The resize still reaches the format wrapper without a view. Only the view-side size is lost.
  EXPECT_EQ(plugin.events, (Lines{"opened", "window 300 200"}));
}

TEST(PageBridgeTest, APageLoadSendsEveryDescriptionThenOpensTheEditor)
{
  PageBridgePlugin plugin;
  // One SCMFD is sent per parameter, in index order, using the parameter's index as msgTag and -1
  // as ctrlTag, and the editor is opened after all of them.
  plugin.HandlePageLoaded();

  const Lines expected = {
    "SCMFD(0, -1, 213, \"eyJpZCI6MCwgIm5hbWUiOiJHYWluIiwgInR5cGUiOiJmbG9hdCIsICJtaW4iOi0xMi4wMDAwMDAsICJtYXgiOjEyLjAwMDAwMCwgImRlZmF1bHQiOjAuMDAwMDAwLCAic3RlcCI6MC4xMDAwMDAsICJyYXRlIjoiY29udHJvbCIsImRpc3BsYXlUeXBlIjowLCJsYWJlbCI6ImRCIn0=\")",
    "SCMFD(1, -1, 209, \"eyJpZCI6MSwgIm5hbWUiOiJTd2l0Y2giLCAidHlwZSI6ImJvb2wiLCAibWluIjowLjAwMDAwMCwgIm1heCI6MS4wMDAwMDAsICJkZWZhdWx0IjowLjAwMDAwMCwgInN0ZXAiOjEuMDAwMDAwLCAicmF0ZSI6ImNvbnRyb2wiLCJkaXNwbGF5VHlwZSI6MCwibGFiZWwiOiIifQ==\")",
    "SCMFD(2, -1, 205, \"eyJpZCI6MiwgIm5hbWUiOiJNb2RlIiwgInR5cGUiOiJlbnVtIiwgIm1pbiI6MC4wMDAwMDAsICJtYXgiOjIuMDAwMDAwLCAiZGVmYXVsdCI6MC4wMDAwMDAsICJzdGVwIjoxLjAwMDAwMCwgInJhdGUiOiJjb250cm9sIiwiZGlzcGxheVR5cGUiOjAsImxhYmVsIjoiIn0=\")",
  };
  EXPECT_EQ(plugin.view.scripts, expected);
  EXPECT_EQ(plugin.events, Lines{"opened"});
}

struct DecodeCase
{
  std::string data;
  Bytes payload;
};

// The buffer holds floor(3 × L / 4) bytes whatever was decoded; decoding stops at the first
// character outside the alphabet, so padding leaves zero bytes inside the size.
TEST(PageBridgeTest, PagePayloadsAreDecodedIntoABufferOfThreeQuartersTheirLength)
{
  // Lengths give sizes: "RW1wdHk=" has 8 characters, so 6 bytes, and its "=" leaves the last byte
  // zero. "RW1w.dHk=" has 9, giving floor(27 / 4) = 6, but decoding stops at '.' after 3 bytes.
  // "W10" gives 2 bytes, and "====" gives 3 zero bytes.
  const std::vector<DecodeCase> cases = {
    {"RW1wdHk=", {'E', 'm', 'p', 't', 'y', 0}},
    {"eyJkYXJrIjoiMiJ9", BytesOf("{\"dark\":\"2\"}")},
    {"RW1w.dHk=", {'E', 'm', 'p', 0, 0, 0}},
    {"", {}},
    {"W10", {'[', ']'}},
    {"====", {0, 0, 0}},
  };
  for (const DecodeCase& c : cases)
  {
    PageBridgePlugin plugin;
    plugin.HandlePageMessage("{\"msg\":\"SAMFUI\",\"msgTag\":999,\"ctrlTag\":-1,\"data\":\"" + c.data + "\"}");
    // The dataSize passed to the hook is the buffer size, not the count of bytes actually decoded.
    EXPECT_EQ(plugin.events, Lines{"message 999 -1 " + std::to_string(c.payload.size())}) << c.data;
    ASSERT_EQ(plugin.payloads.size(), 1u) << c.data;
    EXPECT_EQ(plugin.payloads[0], c.payload) << c.data;
  }
}

TEST(PageBridgeTest, PageValuesSetTheParameterTellTheHostAndRunTheHooks)
{
  PageBridgePlugin plugin;
  // Page values are normalized, so 0.5 on Mode sets item 1. A fractional index 1.9 is cut to 1,
  // and 1.7 reaches the host as sent but leaves the Switch at 1. Gain -3 is clamped to 0
  // normalized, which is -12 dB.
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":2,"value":0.5})");
  EXPECT_EQ(plugin.GetParam(2)->Value(), 1.0);
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":1.9,"value":1.7})");
  EXPECT_EQ(plugin.GetParam(1)->Value(), 1.0);
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":0,"value":-3})");
  EXPECT_EQ(plugin.GetParam(0)->Value(), -12.0);
  // Each value runs the host call, then HandleParameterChange with source 3 and offset -1, then
  // the editor hook. Nothing is echoed back to the page.
  const Lines expected = {"host 2 0.5", "change 2 3 -1", "editor 2", "host 1 1.7", "change 1 3 -1", "editor 1",
                          "host 0 -3",  "change 0 3 -1", "editor 0"};
  EXPECT_EQ(plugin.events, expected);
  EXPECT_TRUE(plugin.view.scripts.empty());
}

TEST(PageBridgeTest, GesturesAndWindowSizesReachTheFormatWrapper)
{
  PageBridgePlugin plugin;
  plugin.HandlePageMessage(R"({"msg":"BPCFUI","paramIdx":1})");
  plugin.HandlePageMessage(R"({"msg":"EPCFUI","paramIdx":1})");
  // Gestures on indices outside 0..2 are dropped without reaching the wrapper.
  plugin.HandlePageMessage(R"({"msg":"BPCFUI","paramIdx":3})");
  plugin.HandlePageMessage(R"({"msg":"EPCFUI","paramIdx":-1})");
  plugin.ResizeEditorFromPage(50, 2400);
  EXPECT_EQ(plugin.events, (Lines{"begin 1", "end 1", "window 50 2400"}));
  EXPECT_EQ(plugin.view.viewSizes, (std::vector<std::pair<int, int>>{{50, 2400}}));
}

struct SizeLimitCase
{
  // A zero limit counts as none, and the window's own range of 1..32767 applies instead.
  int limits[4];  // smallest and largest width, smallest and largest height
  int asked[2];
  int given[2];
};

// Without limits of its own the editor still keeps to what a window can be.
TEST(PageBridgeTest, ThePagesSizesKeepToTheEditorsLimits)
{
  // With no limits, 0 × -7 is raised to 1 × 1 and 100000 is cut to 32767. Each bound works on its
  // own, so {200, 0, 0, 500} caps only the height, giving 32767 × 500. A minimum of 900 above a
  // maximum of 600 still lifts a width of 100 to 900.
  const SizeLimitCase cases[] = {
    {{0, 0, 0, 0}, {1, 1}, {1, 1}},
    {{0, 0, 0, 0}, {0, -7}, {1, 1}},
    {{0, 0, 0, 0}, {100000, 40000}, {32767, 32767}},
    {{200, 1800, 200, 1800}, {1, 1}, {200, 200}},
    {{200, 1800, 200, 1800}, {100000, 100000}, {1800, 1800}},
    {{200, 1800, 200, 1800}, {700, 300}, {700, 300}},
    {{200, 1800, 300, 900}, {1800, 1800}, {1800, 900}},
    {{200, 0, 0, 500}, {100000, 100000}, {32767, 500}},
    {{900, 600, 0, 0}, {100, 100}, {900, 100}},
  };
  for (const SizeLimitCase& c : cases)
  {
    PageBridgePlugin plugin;
    plugin.SetEditorSizeLimits(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
    plugin.ResizeEditorFromPage(c.asked[0], c.asked[1]);
    const std::string size = std::to_string(c.given[0]) + " " + std::to_string(c.given[1]);
    EXPECT_EQ(plugin.events, Lines{"window " + size}) << c.asked[0] << " x " << c.asked[1];
    EXPECT_EQ(plugin.view.viewSizes, (std::vector<std::pair<int, int>>{{c.given[0], c.given[1]}}));
  }
}

TEST(PageBridgeTest, MidiFromThePageWaitsForTheAudioSideCutToEightBits)
{
  PageBridgePlugin plugin;
  // Values are cut to eight bits after dropping the fraction: 144.9 gives 144, 300 gives 44 and -1
  // gives 255. The second message lacks dataByte2 and is not queued at all.
  plugin.HandlePageMessage(R"({"msg":"SMMFUI","statusByte":144.9,"dataByte1":300,"dataByte2":-1})");
  plugin.HandlePageMessage(R"({"msg":"SMMFUI","statusByte":144,"dataByte1":60})");
  iplug::IMidiMsg msg;
  ASSERT_TRUE(plugin.PopMidiMessageFromPage(msg));
  EXPECT_EQ(msg.offset, 0);
  EXPECT_EQ(msg.status, 144);
  EXPECT_EQ(msg.data1, 44);
  EXPECT_EQ(msg.data2, 255);
  EXPECT_FALSE(plugin.PopMidiMessageFromPage(msg));

  // Only the first 32 of the 40 messages fit in the queue, and they come out in the order they
  // were sent.
  for (int i = 0; i < 40; ++i)
    plugin.HandlePageMessage(R"({"msg":"SMMFUI","statusByte":176,"dataByte1":7,"dataByte2":)" + std::to_string(i) + "}");
  int taken = 0;
  while (plugin.PopMidiMessageFromPage(msg))
    EXPECT_EQ(msg.data2, taken++);
  EXPECT_EQ(taken, 32);
  // MIDI from the page waits for PopMidiMessageFromPage and runs no plug-in hook on the way.
  EXPECT_TRUE(plugin.events.empty());
}

// A message is handled whole or not at all.
TEST(PageBridgeTest, MessagesThatCannotBeReadAreIgnoredWhole)
{
  // Each entry breaks one rule: a missing closing brace, an array at the top, a missing or
  // non-string msg, an unknown or lowercase name, an index that is out of range, huge or quoted, a
  // missing, null or quoted value, a non-string data field, a missing tag, a msgTag beyond 32
  // bits, a gesture without an index, a quoted data byte, an invalid UTF-8 byte, or a comment.
  const Lines messages = {
    "",
    "not json",
    R"({"msg":"SPVFUI","paramIdx":0,"value":0.5)",
    R"([{"msg":"SPVFUI","paramIdx":0,"value":0.5}])",
    R"({"paramIdx":0,"value":0.5})",
    R"({"msg":5,"paramIdx":0,"value":0.5})",
    R"({"msg":"SSMFUI","paramIdx":0,"value":0.5})",
    R"({"msg":"spvfui","paramIdx":0,"value":0.5})",
    R"({"msg":"SPVFUI","paramIdx":3,"value":0.5})",
    R"({"msg":"SPVFUI","paramIdx":-1,"value":0.5})",
    R"({"msg":"SPVFUI","paramIdx":1e300,"value":0.5})",
    R"({"msg":"SPVFUI","paramIdx":"0","value":0.5})",
    R"({"msg":"SPVFUI","paramIdx":0})",
    R"({"msg":"SPVFUI","paramIdx":0,"value":null})",
    R"({"msg":"SPVFUI","paramIdx":0,"value":"0.5"})",
    R"({"msg":"SAMFUI","msgTag":999,"ctrlTag":-1,"data":5})",
    R"({"msg":"SAMFUI","ctrlTag":-1,"data":"W10="})",
    R"({"msg":"SAMFUI","msgTag":999,"data":"W10="})",
    R"({"msg":"SAMFUI","msgTag":4294967296,"ctrlTag":-1,"data":"W10="})",
    R"({"msg":"SAMFUI","msgTag":999,"ctrlTag":-1})",
    R"({"msg":"BPCFUI"})",
    R"({"msg":"SMMFUI","statusByte":144,"dataByte1":"60","dataByte2":1})",
    "{\"msg\":\"SPVFUI\",\"paramIdx\":0,\"value\":0.5,\"x\":\"\xff\"}",
    R"(/* c */ {"msg":"SPVFUI","paramIdx":0,"value":0.5})",
  };
  for (const std::string& message : messages)
  {
    PageBridgePlugin plugin;
    plugin.HandlePageMessage(message);
    EXPECT_TRUE(plugin.events.empty()) << message;
    // None of these messages may change the parameter, even one that was partly read.
    EXPECT_EQ(plugin.GetParam(0)->Value(), 0.0) << message;
    iplug::IMidiMsg msg;
    EXPECT_FALSE(plugin.PopMidiMessageFromPage(msg)) << message;
  }
}

TEST(PageBridgeTest, TheTickSendsQueuedValuesThenMidiThenRunsTheIdleHook)
{
  PageBridgePlugin plugin;
  // Parameter values go out in the order they were queued, ahead of the MIDI queued between them.
  // Mode 2.0 becomes 1.0 and Gain -6 dB becomes 0.25. The empty system-exclusive message sends no
  // script, and the idle hook runs last.
  plugin.QueueParameterValueForPage(2, 2.0);
  plugin.QueueMidiMessageForPage({5, 0xB0, 1, 2});
  plugin.QueueSysExForPage({});
  plugin.QueueParameterValueForPage(0, -6.0);
  plugin.OnUserInterfaceTimerTick();
  EXPECT_EQ(plugin.view.scripts, (Lines{"SPVFD(2, 1.000000)", "SPVFD(0, 0.250000)", "SMMFD(176, 1, 2)"}));
  EXPECT_EQ(plugin.events, Lines{"idle"});

  plugin.view.scripts.clear();
  // The first tick drained every queue, so a second tick sends nothing.
  plugin.OnUserInterfaceTimerTick();
  EXPECT_TRUE(plugin.view.scripts.empty());

  // Rings of 32 MIDI and 4 system-exclusive messages drop what does not fit.
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(plugin.QueueMidiMessageForPage({0, 0x90, static_cast<uint8_t>(i), 1}), i < 32) << i;
  // A full ring refuses the message, returning false, and keeps the oldest entries, so the last
  // script carries data byte 31.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(plugin.QueueSysExForPage({}), i < 4) << i;
  plugin.view.scripts.clear();
  plugin.OnUserInterfaceTimerTick();
  ASSERT_EQ(plugin.view.scripts.size(), 32u);
  EXPECT_EQ(plugin.view.scripts.back(), "SMMFD(144, 31, 1)");
}

// A hook that throws leaves the bridge working.
class ThrowingPlugin : public PageBridgePlugin
{
public:
  // Throws from the message hook on every call, so the bridge must contain the exception.
  bool HandleEditorMessage(int, int, int, const void*) override { throw std::runtime_error("refused"); }
  void HandleIdle() override { throw std::bad_alloc(); }
};

// The exceptions from the message hook, the idle hook and the start procedure must all stay inside
// the bridge, and a page value sent afterwards must still set the parameter.
TEST(PageBridgeTest, NothingAHookThrowsLeavesTheBridge)
{
  ThrowingPlugin plugin;
  EXPECT_NO_THROW(plugin.HandlePageMessage(R"({"msg":"SAMFUI","msgTag":1,"ctrlTag":-1,"data":""})"));
  EXPECT_NO_THROW(plugin.OnUserInterfaceTimerTick());
  plugin.EditorInitCallback = [] { throw std::runtime_error("no page"); };
  EXPECT_NO_THROW(plugin.HandleWebViewReady());
  plugin.HandlePageMessage(R"({"msg":"SPVFUI","paramIdx":1,"value":1})");
  EXPECT_EQ(plugin.GetParam(1)->Value(), 1.0);
}

TEST(PageBridgeTest, AReadyViewRunsTheEditorsStartProcedure)
{
  PageBridgePlugin plugin;
  int runs = 0;
  // With no start procedure set, a ready view does nothing.
  plugin.HandleWebViewReady();
  plugin.EditorInitCallback = [&] {
    ++runs;
    plugin.LoadPageText("<html>page</html>");
  };
  // The start procedure runs once for each ready signal, and the page it loads reaches the
  // attached view.
  plugin.HandleWebViewReady();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(plugin.view.loadedPages, Lines{"<html>page</html>"});
}

} // namespace
