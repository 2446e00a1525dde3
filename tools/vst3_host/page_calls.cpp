/*
 * Drives the page bridge without a real page: a PrintingWebView stands in as the page and writes
 * each script it is given on its own line of the standard output. RunPageCalls asks the instance's
 * component for the bridge, turns on the printing of host edits, then attaches the view, reports
 * it ready and the page loaded, and posts the file's lines. At the end it detaches the view and
 * stops the edit printing before releasing the bridge.
 */
#include "tools/vst3_host/page_calls.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/iplug/vst3/page_bridge_access.h"

namespace talvik::vst3host
{
namespace
{

// Prints each call as the page would receive it.
class PrintingWebView : public iplug::IWebView
{
public:
  // The page text is dropped; only the scripts sent to the page are printed.
  void LoadPageText(const std::string&) override {}
  void EvaluateJavaScript(const std::string& script) override
  {
    std::fwrite(script.data(), 1, script.size(), stdout);
    std::fputc('\n', stdout);
  }
};

} // namespace

void RunPageCalls(Vst3Instance& instance, const std::string& messagesFile)
{
  std::ifstream messages;
  if (!messagesFile.empty())
  {
    messages.open(messagesFile);
    if (!messages)
      throw std::runtime_error("cannot read the page messages in " + messagesFile);
  }
  // The reference this returns is released at the end of the function.
  iplug::IPageBridgeAccess* bridge = Steinberg::QueryInterface<iplug::IPageBridgeAccess>(instance.Component());
  if (!bridge)
    throw std::runtime_error("the plug-in has no page bridge");

  PrintingWebView view;
  // Edit printing starts before the view attaches, so edits the bridge reports during loading are
  // printed too.
  instance.PrintHostEdits(stdout);
  bridge->attachWebView(&view);
  bridge->webViewReady();
  bridge->pageLoaded();
  std::string line;
  while (messages.is_open() && std::getline(messages, line))
  {
    // A trailing carriage return is dropped, so files with CRLF line ends post the same text.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    bridge->pageMessage(line.data(), static_cast<Steinberg::uint32>(line.size()));
    bridge->timerTick();
  }
  // The view is detached before it goes out of scope, so the bridge keeps no pointer to it.
  bridge->attachWebView(nullptr);
  instance.PrintHostEdits(nullptr);
  bridge->release();
  std::fflush(stdout);
}

} // namespace talvik::vst3host
