/*
 * These tests check the GTK WebKit web view on a real X11 display. The fixture puts a view in a
 * toplevel window of its own, loads page text and runs the GLib main loop until a load event or a
 * script result arrives. The tests check four things: pages have the IPlugSendMsg function before
 * their own scripts run, only posted objects reach OnPageMessage as JSON, script calls made during
 * a load are dropped, and a failed load reports nothing. A wrapper around gdk_set_allowed_backends
 * counts its calls to show that GDK's backend is chosen once across repeated editor openings.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/iplug/embedded_editor.h"
#include "platform/iplug/webkit_gtk/webkit_gtk_web_view.h"
#include "platform/iplug/webkit_gtk/x11_embedded_editor.h"
#include "testing/glib_loop.h"

// Counts GDK's backend choices, each of which GDK keeps a copy of for good; then makes
// the choice as GDK would.
std::atomic<int> gBackendChoices{0};

// The program's own definition of this exported symbol takes the calls. dlsym with RTLD_NEXT then
// finds the next definition in load order, so each call is counted before GDK handles it.
extern "C" void gdk_set_allowed_backends(const char* backends)
{
  ++gBackendChoices;
  using Choose = void (*)(const char*);
  // The static local makes the lookup happen only on the first call.
  static const auto choose = reinterpret_cast<Choose>(dlsym(RTLD_NEXT, "gdk_set_allowed_backends"));
  choose(backends);
}

namespace
{

using talvik::testing::NothingHappensWithin;
using talvik::testing::RunMainLoopUntil;

class RecordingEvents final : public iplug::IWebViewEvents
{
public:
  void OnPageLoaded() override { ++loads; }
  void OnPageMessage(const char* json) override { messages.emplace_back(json); }

  int loads = 0;
  std::vector<std::string> messages;
};

// A view in a window of its own on the test's display.
class WebKitGtkWebViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // When this assertion stops SetUp, window stays null, which TearDown checks for.
    ASSERT_TRUE(iplug::InitialiseGtkForX11()) << "needs an X11 display";
    view = std::make_unique<iplug::WebKitGtkWebView>(events, 400, 300);
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), view->Widget());
    gtk_widget_show_all(window);
  }

  void TearDown() override
  {
    // The view goes before the window that holds its widget.
    view.reset();
    if (window)
      gtk_widget_destroy(window);
  }

  void Load(const std::string& html)
  {
    // Taking the count first means the wait is for a new load, not one already counted.
    const int before = events.loads;
    view->LoadPageText(html);
    ASSERT_TRUE(RunMainLoopUntil([&] { return events.loads > before; })) << "the page did not load";
  }

  // The value of an expression in the page as JSON text.
  std::string Evaluate(const std::string& expression)
  {
    bool done = false;
    std::string result = "<error>";
    // The callback sets done on failure too. result then stays "<error>", which matches no
    // expected JSON text.
    view->EvaluateWithResult(expression, [&](bool ok, std::string json) {
      done = true;
      if (ok)
        result = std::move(json);
    });
    EXPECT_TRUE(RunMainLoopUntil([&] { return done; }));
    return result;
  }

  RecordingEvents events;
  std::unique_ptr<iplug::WebKitGtkWebView> view;
  GtkWidget* window = nullptr;
};

TEST_F(WebKitGtkWebViewTest, PagesGetTheSendFunctionBeforeTheirScriptsAndTheDocumentEndScripts)
{
  Load("<!DOCTYPE html><html><head></head><body><script>var hadSend = typeof IPlugSendMsg;</script></body></html>");
  EXPECT_EQ(events.loads, 1);
  // Results come back as JSON text, so a string keeps its quotes.
  EXPECT_EQ(Evaluate("hadSend"), "\"function\"");
  EXPECT_EQ(Evaluate("document.querySelector('meta[name=viewport]').content"),
            "\"width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no, shrink-to-fit=YES\"");
  // The context menu never opens: its default action is prevented.
  EXPECT_EQ(Evaluate("!document.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true}))"),
            "true");
}

TEST_F(WebKitGtkWebViewTest, PostedObjectsArriveAsJsonAndEverythingElseIsIgnored)
{
  Load("<!DOCTYPE html><html><body></body></html>");
  // Only the last of the five calls posts an object; the text, number, array and null are ignored.
  view->EvaluateJavaScript("IPlugSendMsg('text'); IPlugSendMsg(7); IPlugSendMsg([1, 2]); IPlugSendMsg(null);"
                           "IPlugSendMsg({msg: 'SPVFUI', paramIdx: 2, value: 0.25, name: 'Läuft'});");
  ASSERT_TRUE(RunMainLoopUntil([&] { return !events.messages.empty(); }));
  // Posted before it, the others would have come first; nothing comes after it either.
  EXPECT_TRUE(NothingHappensWithin(std::chrono::milliseconds(100), [&] { return events.messages.size() != 1; }));
  ASSERT_EQ(events.messages.size(), 1u);
  // White space and member order carry no meaning; the members and the UTF-8 text do.
  EXPECT_EQ(nlohmann::json::parse(events.messages[0]),
            nlohmann::json::parse(R"({"msg":"SPVFUI","paramIdx":2,"value":0.25,"name":"Läuft"})"));
}

TEST_F(WebKitGtkWebViewTest, CallsWhileAPageLoadsAreDropped)
{
  Load("<!DOCTYPE html><html><body></body></html>");
  // The second load starts at once, so IsLoadingPage is already true before the main loop runs.
  view->LoadPageText("<!DOCTYPE html><html><body><script>var loaded = true;</script></body></html>");
  EXPECT_TRUE(view->IsLoadingPage());
  // Evaluated in either document, this would post a message.
  view->EvaluateJavaScript("IPlugSendMsg({msg: 'early'})");
  ASSERT_TRUE(RunMainLoopUntil([&] { return events.loads == 2; }));
  EXPECT_FALSE(view->IsLoadingPage());
  EXPECT_TRUE(NothingHappensWithin(std::chrono::milliseconds(100), [&] { return !events.messages.empty(); }));

  view->EvaluateJavaScript("IPlugSendMsg({msg: 'later'})");
  ASSERT_TRUE(RunMainLoopUntil([&] { return !events.messages.empty(); }));
  EXPECT_EQ(events.messages.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(events.messages[0]), nlohmann::json::parse(R"({"msg":"later"})"));
}

TEST_F(WebKitGtkWebViewTest, AFailedLoadReportsNothing)
{
  Load("<!DOCTYPE html><html><body></body></html>");
  // This goes to WebKit directly with a URI that does not exist, bypassing LoadPageText.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view->Widget()), "file:///nonexistent/talvik/page.html");
  EXPECT_TRUE(RunMainLoopUntil([&] { return !view->IsLoadingPage(); }));
  // The count must stay at the 1 from the first Load.
  EXPECT_TRUE(NothingHappensWithin(std::chrono::milliseconds(200), [&] { return events.loads != 1; })) << events.loads;
}

TEST(GtkForX11Test, GdkKeepsOneChoiceOfBackendHoweverOftenWindowsOpen)
{
  RecordingEvents events;
  // Each opening initialises GTK again and creates an editor, and the unique_ptr destroys it at
  // the end of the iteration.
  for (int opening = 0; opening < 3; ++opening)
  {
    ASSERT_TRUE(iplug::InitialiseGtkForX11()) << "needs an X11 display";
    std::unique_ptr<iplug::IEmbeddedEditor> editor(IPlugCreateEmbeddedEditor(&events, 200, 100));
    ASSERT_NE(editor, nullptr);
  }
  EXPECT_EQ(gBackendChoices.load(), 1);
}

} // namespace
