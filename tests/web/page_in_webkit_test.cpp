// The product's page in the Linux editor's real WebKit view with the real plug-in, on the
// test's own display, driven through the X server's test extension as a person's mouse
// and keyboard would drive it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/iplug/embedded_editor.h"
#include "platform/iplug/editor_window.h"
#include "platform/iplug/webkit_gtk/webkit_gtk_web_view.h"
#include "platform/iplug/webkit_gtk/x11_embedded_editor.h"
#include "web/editor_page.h"
#include "plugin/parameter_index.h"
#include "tests/plugin/recording_plugin.h"
#include "testing/glib_loop.h"
#include "testing/page_evaluation.h"
#include "testing/x11_host_window.h"

namespace
{

using namespace std::chrono_literals;
using nlohmann::json;
using talvik::testing::NothingHappensWithin;
using talvik::testing::RunMainLoopUntil;

constexpr int kSize = 600;
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr std::chrono::seconds kPageLoadLimit{120};

// Pointer and keys through the X server: the view receives what a real mouse sends. Each
// button and key waits until the page has it, as a person waits to see a click land; a
// loaded machine may take its time, and the next action comes after the page's answer.
class XTestInput
{
public:
  // The page's count of the button presses, releases and key presses it has received.
  explicit XTestInput(std::function<json()> counter) : pageCount(std::move(counter)) {}

  // What a page counts for the input to wait on; run once the page has loaded.
  static constexpr const char* kPageCounter =
    "window.inputSeen = 0, ['mousedown', 'mouseup', 'keydown'].forEach((type) => window.addEventListener(type, "
    "() => { window.inputSeen += 1; }, true))";

  void MoveTo(int x, int y) { Send([&] { XTestFakeMotionEvent(Connection(), -1, x, y, CurrentTime); }, 0); }
  void Press(unsigned button = 1) { Send([&] { XTestFakeButtonEvent(Connection(), button, True, CurrentTime); }, 1); }
  void Release(unsigned button = 1) { Send([&] { XTestFakeButtonEvent(Connection(), button, False, CurrentTime); }, 1); }

  void Click(int x, int y)
  {
    MoveTo(x, y);
    Press();
    Release();
  }

  // Press and release go together, so that a slow page never sees a held key repeat.
  void Tap(KeySym key)
  {
    const KeyCode code = XKeysymToKeycode(Connection(), key);
    Send(
      [&] {
        XTestFakeKeyEvent(Connection(), code, True, CurrentTime);
        XTestFakeKeyEvent(Connection(), code, False, CurrentTime);
      },
      1);
  }

  // Letters, digits, points, minus signs and blanks; capitals with Shift held, as typed.
  void Type(const std::string& text)
  {
    const KeyCode shift = XKeysymToKeycode(Connection(), XK_Shift_L);
    for (const char c : text)
    {
      if (std::isupper(static_cast<unsigned char>(c)) == 0)
      {
        Tap(c == ' ' ? XK_space : static_cast<KeySym>(c));
        continue;
      }
      const KeyCode code = XKeysymToKeycode(Connection(), static_cast<KeySym>(std::tolower(static_cast<unsigned char>(c))));
      Send(
        [&] {
          XTestFakeKeyEvent(Connection(), shift, True, CurrentTime);
          XTestFakeKeyEvent(Connection(), code, True, CurrentTime);
          XTestFakeKeyEvent(Connection(), code, False, CurrentTime);
          XTestFakeKeyEvent(Connection(), shift, False, CurrentTime);
        },
        2);
    }
  }

  // Keys named as X names them ("BackSpace", "Return", "End"), and texts typed, in turn:
  // a step that starts with a capital and has more than one letter is a key's name.
  void Keys(const std::vector<std::string>& steps)
  {
    for (const std::string& step : steps)
    {
      const bool named = step.size() > 1 && std::isupper(static_cast<unsigned char>(step[0])) != 0;
      const KeySym key = named ? XStringToKeysym(step.c_str()) : NoSymbol;
      ASSERT_TRUE(!named || key != NoSymbol) << step;
      if (named)
        Tap(key);
      else
        Type(step);
    }
  }

  // A drag in small moves, as a hand makes it.
  void Drag(int fromX, int fromY, int toX, int toY, int moves = 10)
  {
    MoveTo(fromX, fromY);
    Press();
    for (int k = 1; k <= moves; ++k)
      MoveTo(fromX + (toX - fromX) * k / moves, fromY + (toY - fromY) * k / moves);
    Release();
  }

private:
  // Sends the events, hands what arrives at once to the view, and waits until the page
  // has `counted` more of them.
  template <typename Action> void Send(Action action, int counted)
  {
    const json before = counted > 0 ? pageCount() : json();
    ASSERT_TRUE(counted == 0 || before.is_number()) << "no page counts the input";
    action();
    XSync(Connection(), False);
    for (int k = 0; k < 100 && g_main_context_pending(nullptr); ++k)
      g_main_context_iteration(nullptr, FALSE);
    if (counted == 0)
      return;
    ASSERT_TRUE(RunMainLoopUntil([&] { return pageCount() == before.get<int>() + counted; }))
      << "the page took " << pageCount() << " of " << before.get<int>() + counted << " buttons and keys";
  }

  // GTK's own connection, open once GTK is initialised.
  static Display* Connection() { return gdk_x11_get_default_xdisplay(); }

  std::function<json()> pageCount;
};

struct ScreenPoint
{
  int x;
  int y;
};

// The plug-in's data folder inside the data home that the test program works in.
std::filesystem::path PluginDataFolder()
{
  const char* home = std::getenv("XDG_DATA_HOME");
  return std::filesystem::path(home ? home : "") / "TalvikQuorvel";
}

class PageInWebKitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(iplug::InitialiseGtkForX11()) << "needs an X11 display";
    plugin = std::make_unique<talvik::testing::HostedPlugin>();
    plugin->SetSampleRate(kRate);
    plugin->SetBlockSize(kBlock);
    plugin->SetConnectedChannels(iplug::IPlugProcessor::ERoute::kInput, 2);
    plugin->SetConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput, 2);
    plugin->ReconfigureProcessing();
  }

  // Opens the window as a host does; the page has everything once the preset list that
  // ends the sequence after its load is shown.
  // The window opens at the editor's size, as the plug-in's view opens it.
  std::unique_ptr<iplug::EditorWindow> Open(talvik::testing::X11HostWindow& host)
  {
    auto window = std::make_unique<iplug::EditorWindow>(*plugin, &IPlugCreateEmbeddedEditor, plugin->GetEditorWidth(),
                                                        plugin->GetEditorHeight());
    EXPECT_TRUE(window->AttachToX11Window(host.ParentWindow()));
    // Generous: a loaded machine running many views side by side may take its time.
    EXPECT_TRUE(RunMainLoopUntil([&] { return Evaluate("document.getElementById('presets').options.length") > 0; },
                                 kPageLoadLimit));
    // What the page's pointer events hit, for the message of a step that fails.
    Evaluate("window.pointerLog = [], ['mousedown', 'mouseup', 'click'].forEach((type) => document.addEventListener(type, "
             "(e) => window.pointerLog.push([type, e.target.id || e.target.className, e.clientX, e.clientY]), true)), true");
    Evaluate(std::string(XTestInput::kPageCounter) + ", true");
    return window;
  }

  std::string PointerLog() { return Evaluate("window.pointerLog").dump(); }

  // From now on, every message the page sends, and a mark for every mouse button released,
  // in the order they happen.
  void RecordSends()
  {
    Evaluate("window.sendLog = [], document.addEventListener('mouseup', () => window.sendLog.push('mouseup'), true), "
             "window.IPlugSendMsg = ((send) => (m) => { window.sendLog.push(JSON.stringify(m)); send(m); })(window.IPlugSendMsg), "
             "true");
  }
  json SendLog() { return Evaluate("window.sendLog"); }

  // The size the view was last given.
  std::pair<int, int> ViewSize()
  {
    int width = 0;
    int height = 0;
    gtk_widget_get_size_request(View().Widget(), &width, &height);
    return {width, height};
  }

  // The resize corner pressed and moved to x in the page's coordinates, once the page's
  // clock is past the 100 ms after set-up or after the last request in which the corner
  // asks for nothing.
  void DragResizeCornerTo(int x)
  {
    ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("Date.now() - document.resizeTs > 100") == true; }));
    const ScreenPoint corner = ScreenCentreOf("#resize-corner");
    input.MoveTo(corner.x, corner.y);
    input.Press();
    input.MoveTo(ViewOrigin().x + x, corner.y);
    input.Release();
  }

  void AskFromPage(int width, int height)
  {
    Evaluate("SAMFUI(-99, -1, JSON.stringify({ x: " + std::to_string(width) + ", y: " + std::to_string(height) + " })), true");
  }

  // Clicks a number field and waits until the page has the keyboard in it.
  void EnterField(const std::string& id)
  {
    const ScreenPoint field = ScreenCentreOf("#" + id);
    input.Click(field.x, field.y);
    WaitForKeyboardFocusOn(id);
  }

  std::string FieldText(const std::string& id)
  {
    return Evaluate("document.getElementById('" + id + "').value").get<std::string>();
  }

  iplug::WebKitGtkWebView& View() { return dynamic_cast<iplug::WebKitGtkWebView&>(*plugin->GetWebView()); }

  json Evaluate(const std::string& expression) { return talvik::testing::EvaluateInPage(plugin->GetWebView(), expression); }

  // Where the page's top left corner is on the screen.
  ScreenPoint ViewOrigin()
  {
    GtkWidget* widget = View().Widget();
    ScreenPoint origin{0, 0};
    gdk_window_get_origin(gtk_widget_get_window(widget), &origin.x, &origin.y);
    if (!gtk_widget_get_has_window(widget))
    {
      GtkAllocation allocation;
      gtk_widget_get_allocation(widget, &allocation);
      origin.x += allocation.x;
      origin.y += allocation.y;
    }
    return origin;
  }

  // Keys go where the X server's input focus is: to the host's window, whose socket hands
  // them on to the editor. No window manager runs here to give that window the focus.
  // Done before any click: the focus arriving later could move the page's own focus.
  void FocusView(talvik::testing::X11HostWindow& host)
  {
    host.GiveKeyboardFocus();
    gtk_widget_grab_focus(View().Widget());
    ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("document.hasFocus()") == true; })) << "the page never had the keyboard";
  }

  // The view tells its web process about focus on its own schedule; keys sent before the
  // page knows it has the focus are lost, so typing waits until the page says so.
  void WaitForKeyboardFocusOn(const std::string& id)
  {
    ASSERT_TRUE(RunMainLoopUntil([&] {
      return Evaluate("document.hasFocus() && document.activeElement && document.activeElement.id === '" + id + "'") == true;
    })) << id << " never had the keyboard focus";
  }

  // The centre of a page element on the screen.
  ScreenPoint ScreenCentreOf(const std::string& selector)
  {
    const json rect = Evaluate("(() => { const r = document.querySelector('" + selector +
                               "').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
    EXPECT_TRUE(rect.is_array()) << selector;
    const ScreenPoint origin = ViewOrigin();
    return {origin.x + static_cast<int>(std::lround(rect[0].get<double>())),
            origin.y + static_cast<int>(std::lround(rect[1].get<double>()))};
  }

  // Clicks an element and waits for Bootstrap to report the dialog it opens shown, and for
  // the dialog to have slid into its place: Bootstrap reports it after the slide's duration
  // by its own timer, which on a busy machine can come before the page has drawn the end
  // of the slide, and a click aimed at a button then misses it.
  void OpenDialog(const std::string& opener, const std::string& dialog)
  {
    Evaluate("window.dialogShown = false, document.querySelector('" + dialog +
             "').addEventListener('shown.bs.modal', () => { window.dialogShown = true; }, { once: true }), true");
    const ScreenPoint point = ScreenCentreOf(opener);
    input.Click(point.x, point.y);
    ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("window.dialogShown") == true; }))
      << dialog << " not shown after a click at " << point.x << ", " << point.y << ": " << PointerLog();
    ASSERT_TRUE(RunMainLoopUntil([&] {
      return Evaluate("getComputedStyle(document.querySelector('" + dialog + " .modal-dialog')).transform") == "none";
    })) << dialog << " stays at " << Evaluate("getComputedStyle(document.querySelector('" + dialog + " .modal-dialog')).transform");
  }

  // Until the dialog and its backdrop, which fades after it, are gone.
  void WaitUntilHidden(const std::string& dialog)
  {
    ASSERT_TRUE(RunMainLoopUntil([&] {
      return Evaluate("getComputedStyle(document.querySelector('" + dialog +
                      "')).display === 'none' && !document.querySelector('.modal-backdrop')") == true;
    })) << dialog;
  }

  double ToneAngle()
  {
    const json angle = Evaluate("parseFloat(/rotate\\((.*)deg\\)/.exec(document.querySelector('#tone .rotator').style.transform)[1])");
    return angle.is_number() ? angle.get<double>() : NAN;
  }

  void SetFromHost(int paramIdx, double plain)
  {
    plugin->GetParam(paramIdx)->Set(plain);
    plugin->HandleParameterChange(paramIdx, iplug::EParamSource::kHost, -1);
    plugin->SendParameterValueToPage(paramIdx, plain, false);
  }

  // Until the page's control holds the parameter's value.
  void WaitForThePagesValue(int paramIdx)
  {
    const std::string pageValue = "GetControlByParamId(" + std::to_string(paramIdx) + ")[0].getValue()";
    ASSERT_TRUE(RunMainLoopUntil([&] {
      const json value = Evaluate(pageValue);
      return value.is_number() && std::fabs(value.get<double>() - Normalized(paramIdx)) < 1e-6;
    })) << Evaluate(pageValue) << " for " << Normalized(paramIdx);
  }

  // A preset's worth of plain values, as a host sets them.
  void SetFromHost(std::initializer_list<std::pair<int, double>> values)
  {
    for (const auto& [paramIdx, plain] : values)
      SetFromHost(paramIdx, plain);
  }

  // The output level in dB of one second of a 220 Hz sine, over its second half.
  double OutputLevel(double amplitude = 0.25)
  {
    const int frames = static_cast<int>(kRate);
    std::vector<double> in[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
    std::vector<double> out[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
    double* inputs[2] = {in[0].data(), in[1].data()};
    double* outputs[2] = {out[0].data(), out[1].data()};
    double sum = 0.0;
    int counted = 0;
    for (int start = 0; start < frames; start += kBlock)
    {
      for (int i = 0; i < kBlock; ++i)
        in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
          amplitude * std::sin(2.0 * std::numbers::pi * 220.0 * (start + i) / kRate);
      plugin->ProcessBlock(inputs, outputs, kBlock);
      if (start >= frames / 2)
        for (int i = 0; i < kBlock; ++i, ++counted)
          sum += out[0][static_cast<size_t>(i)] * out[0][static_cast<size_t>(i)];
    }
    return 10.0 * std::log10(sum / counted);
  }

  double Normalized(int paramIdx) { return plugin->GetParam(paramIdx)->GetNormalized(); }

  double NeedleAngle()
  {
    const json angle = Evaluate(
      "Number(/rotate\\((-?[\\d.e-]+)\\)/.exec(document.querySelector('.needleGroup').getAttribute('transform'))[1])");
    return angle.is_number() ? angle.get<double>() : NAN;
  }

  std::string Theme() { return Evaluate("document.documentElement.getAttribute('data-bs-theme')").get<std::string>(); }

  // What a picture shows: its size, how many colours it holds, the page's background in
  // its top left corner (inside the editor's padding), how many pixels have the pedal's
  // orange, and its pixels as 0xRRGGBB.
  struct PictureFacts
  {
    int width = 0;
    int height = 0;
    size_t colours = 0;
    uint32_t background = 0;
    size_t orange = 0;
    std::vector<uint32_t> pixels;
  };

  static PictureFacts FactsOf(cairo_surface_t* surface)
  {
    PictureFacts facts;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
      return facts;
    cairo_surface_flush(surface);
    facts.width = cairo_image_surface_get_width(surface);
    facts.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < facts.height; ++y)
    {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < facts.width; ++x)
        facts.pixels.push_back(row[x] & 0xFFFFFFu);
    }
    if (!facts.pixels.empty())
      facts.background = facts.pixels.front();
    facts.orange = static_cast<size_t>(std::count(facts.pixels.begin(), facts.pixels.end(), 0xD35815u));
    std::vector<uint32_t> sorted = facts.pixels;
    std::sort(sorted.begin(), sorted.end());
    facts.colours = static_cast<size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    return facts;
  }

  // A picture of what the view shows, written as PNG.
  PictureFacts Snapshot(const std::filesystem::path& file)
  {
    struct Request
    {
      cairo_surface_t* surface = nullptr;
      bool done = false;
    } request;
    webkit_web_view_get_snapshot(
      WEBKIT_WEB_VIEW(View().Widget()), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Request*>(data);
        r->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
        r->done = true;
      },
      &request);
    EXPECT_TRUE(RunMainLoopUntil([&] { return request.done; }));
    if (!request.surface)
    {
      ADD_FAILURE() << "no picture of the view";
      return {};
    }
    std::filesystem::create_directories(file.parent_path());
    EXPECT_EQ(cairo_surface_write_to_png(request.surface, file.c_str()), CAIRO_STATUS_SUCCESS);
    PictureFacts facts = FactsOf(request.surface);
    cairo_surface_destroy(request.surface);
    std::cout << "picture: " << file.string() << "\n";
    return facts;
  }

  std::unique_ptr<talvik::testing::HostedPlugin> plugin;
  XTestInput input{[this] { return Evaluate("window.inputSeen"); }};
};

TEST_F(PageInWebKitTest, TheLoadedPageShowsThePlugInsValues)
{
  SetFromHost({{kParamInput, 6.0}, {kParamTone, 0.75}, {kParamModType, 2}, {kParamOversampling, 3},
               {kParamLessShrill, 1}, {kParamDryWet, 40}, {kParamBypass, 1}});
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);

  const json shown = Evaluate(R"(({
    input: document.getElementById('input').value,
    tone: document.querySelector('#tone .rotator').style.transform,
    mod: document.getElementById('distortion-type').value,
    oversampling: document.getElementById('oversampling').value,
    lessShrill: document.getElementById('less-shrill-mod').checked,
    hiss: document.getElementById('analog-hiss').checked,
    dryWet: document.getElementById('dry-wet').value,
    lit: document.getElementById('active-led').classList.contains('active'),
    presets: [...document.getElementById('presets').options].map((o) => o.text),
    about: document.querySelector('#aboutModal .modal-body p').textContent,
  }))");
  EXPECT_EQ(shown["input"], "6");
  EXPECT_EQ(shown["tone"], "rotate(67.5deg)");
  EXPECT_EQ(shown["mod"], "2");
  EXPECT_EQ(shown["oversampling"], "3");
  EXPECT_EQ(shown["lessShrill"], true);
  EXPECT_EQ(shown["hiss"], true);
  EXPECT_EQ(shown["dryWet"], "40");
  EXPECT_EQ(shown["lit"], false);
  EXPECT_EQ(shown["presets"], json::parse(R"(["Factory Presets", "Empty", "User Presets"])"));
  EXPECT_TRUE(shown["about"].get<std::string>().starts_with("Version 2.0.0")) << shown["about"];
}

TEST_F(PageInWebKitTest, AKnobDraggedWithTheMouseChangesTheParameterAndTheSound)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  const double before = OutputLevel();

  // The 80-pixel "Level" knob moves 0.125 per 80 pixels: 160 pixels down from 0.5 give 0.25.
  const ScreenPoint level = ScreenCentreOf("#level");
  input.Drag(level.x, level.y, level.x, level.y + 160, 16);
  ASSERT_TRUE(RunMainLoopUntil([&] { return std::fabs(Normalized(kParamLevel) - 0.25) < 1e-9; }))
    << Normalized(kParamLevel);
  const double after = OutputLevel();
  EXPECT_LT(after, before - 1.0) << "before " << before << " dB, after " << after << " dB";
}

TEST_F(PageInWebKitTest, SaveWritesAPresetFileThatLoadRestores)
{
  const auto folder = PluginDataFolder();
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  FocusView(host);
  SetFromHost(kParamTone, 0.8);

  OpenDialog("#savePreset", "#savePresetModal");
  const ScreenPoint name = ScreenCentreOf("#presetName");
  input.Click(name.x, name.y);
  WaitForKeyboardFocusOn("presetName");
  input.Type("Crunch");
  ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("document.getElementById('presetName').value") == "Crunch"; }))
    << Evaluate("document.getElementById('presetName').value");
  const ScreenPoint save = ScreenCentreOf("#savePresetModalOk");
  input.Click(save.x, save.y);
  ASSERT_TRUE(RunMainLoopUntil([&] {
    return Evaluate("[...document.getElementById('presets').options].some((o) => o.text === 'Crunch')") == true;
  })) << Evaluate("[document.getElementById('presetName').value, [...document.getElementById('presets').options].map((o) => o.text), "
                  "JSON.stringify(document.getElementById('savePresetModalOk').getBoundingClientRect())]")
      << " " << PointerLog() << " at " << save.x << ", " << save.y << " (view at " << ViewOrigin().x << ", " << ViewOrigin().y << ")";
  EXPECT_TRUE(std::filesystem::exists(folder / "Crunch.fxp"));
  WaitUntilHidden("#savePresetModal");

  SetFromHost(kParamTone, 0.2);
  OpenDialog("#loadPreset", "#loadPresetModal");
  // A closed list takes the arrow keys: from "Empty" past the heading to "Crunch".
  Evaluate("document.getElementById('presets').focus(), true");
  WaitForKeyboardFocusOn("presets");
  input.Tap(XK_Down);
  ASSERT_TRUE(RunMainLoopUntil([&] { return std::fabs(Normalized(kParamTone) - 0.8) < 1e-9; })) << Normalized(kParamTone);
  EXPECT_TRUE(RunMainLoopUntil([&] { return std::fabs(ToneAngle() - 81.0) < 1e-6; })) << ToneAngle();
  WaitUntilHidden("#loadPresetModal");
}

TEST_F(PageInWebKitTest, TheThemeChoiceLandsInThePreferencesAndSurvivesReopening)
{
  const auto folder = PluginDataFolder();
  talvik::testing::X11HostWindow host(kSize, kSize);
  {
    auto window = Open(host);
    FocusView(host);
    EXPECT_EQ(Theme(), "light");
    OpenDialog("#t-st .plug-logo", "#aboutModal");
    Evaluate("document.getElementById('dark').focus(), true");
    WaitForKeyboardFocusOn("dark");
    input.Tap(XK_Down);
    input.Tap(XK_Down);
    ASSERT_TRUE(RunMainLoopUntil([&] { return plugin->GetUiMode() == 2; }));
    EXPECT_EQ(Theme(), "dark");
  }
  std::ifstream preferences(folder / "preferences.json");
  EXPECT_EQ(json::parse(preferences, nullptr, false), json::parse(R"({"dark":2})"));

  auto reopened = Open(host);
  EXPECT_EQ(Theme(), "dark");
  reopened.reset();

  // A new plug-in object, as in the next session, reads it too.
  plugin = std::make_unique<talvik::testing::HostedPlugin>();
  auto next = Open(host);
  EXPECT_EQ(Theme(), "dark");
}

TEST_F(PageInWebKitTest, TheNeedleMovesWhileAudioRuns)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  // Before the first block the level is -120 dB: the needle rests at the scale's start.
  ASSERT_TRUE(RunMainLoopUntil([&] { return std::fabs(NeedleAngle() + 38.0) < 0.01; })) << NeedleAngle();

  // About -26 dBFS, which the meter shows near -8 dB, well inside its scale.
  std::atomic<bool> running{true};
  std::thread audio([&] {
    while (running.load())
    {
      OutputLevel(0.05);
      std::this_thread::sleep_for(1ms);
    }
  });
  // Off its rest, and not pinned at the scale's end either, as soon as the timer has
  // carried a reading to the page.
  std::vector<double> angles;
  const bool reading = RunMainLoopUntil([&] {
    angles.push_back(NeedleAngle());
    return angles.back() > -30.0 && angles.back() < 30.0;
  });
  running = false;
  audio.join();
  EXPECT_TRUE(reading) << ::testing::PrintToString(angles);
}

// Every size stays within the editor's 200..1800 pixels, whatever the corner or the page
// asks for, and each opening starts at the size the last one ended with.
TEST_F(PageInWebKitTest, TheWindowKeepsToItsLimitsOverPageRequestsAndReopenings)
{
  using Size = std::pair<int, int>;
  std::unique_ptr<talvik::testing::X11HostWindow> host;
  std::unique_ptr<iplug::EditorWindow> window;
  // As a host opens the editor: a window of the editor's size, the editor inside it.
  const auto reopen = [&] {
    window.reset();
    host = std::make_unique<talvik::testing::X11HostWindow>(plugin->GetEditorWidth(), plugin->GetEditorHeight());
    window = Open(*host);
  };
  reopen();
  EXPECT_EQ(ViewSize(), (Size{600, 600}));
  // The page takes the pointer's x in its own coordinates as the new width.
  DragResizeCornerTo(450);
  ASSERT_TRUE(RunMainLoopUntil([&] { return ViewSize() == Size{450, 450}; })) << ViewSize().first;
  DragResizeCornerTo(5);
  ASSERT_TRUE(RunMainLoopUntil([&] { return ViewSize() == Size{200, 200}; })) << ViewSize().first;

  const struct
  {
    Size asked;
    Size given;
  } requests[] = {{{1, 1}, {200, 200}}, {{100000, 100000}, {1800, 1800}}, {{50, 1000}, {200, 1000}}, {{900, 700}, {900, 700}}};
  for (const auto& request : requests)
  {
    AskFromPage(request.asked.first, request.asked.second);
    ASSERT_TRUE(RunMainLoopUntil([&] { return ViewSize() == request.given; }))
      << request.asked.first << " x " << request.asked.second << " gave " << ViewSize().first << " x " << ViewSize().second;
  }

  // Reopened at 900 x 700, the corner keeps that shape down to a height of 200.
  reopen();
  EXPECT_EQ(ViewSize(), (Size{900, 700}));
  DragResizeCornerTo(5);
  ASSERT_TRUE(RunMainLoopUntil([&] { return ViewSize() == Size{257, 200}; })) << ViewSize().first;
  AskFromPage(150, 150);
  ASSERT_TRUE(RunMainLoopUntil([&] { return ViewSize() == Size{200, 200}; })) << ViewSize().first;

  // Reopened at the smallest size, the corner goes no smaller.
  reopen();
  EXPECT_EQ(ViewSize(), (Size{200, 200}));
  DragResizeCornerTo(5);
  EXPECT_TRUE(NothingHappensWithin(300ms, [&] { return ViewSize() != Size{200, 200}; })) << ViewSize().first;
  EXPECT_EQ(ViewSize(), (Size{200, 200}));
  EXPECT_EQ(plugin->GetEditorWidth(), 200);
}

// Passing through a number field, or dragging it, sends nothing of its own: the host's
// value stays as it was, not the field's rounded text.
TEST_F(PageInWebKitTest, ANumberFieldLeftUnchangedSendsNothing)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  FocusView(host);
  // Values the fields show rounded: +0.1 dB, 37 %.
  SetFromHost({{kParamInput, 0.111}, {kParamDryWet, 37.4}});
  const double inputBefore = plugin->GetParam(kParamInput)->Value();
  RecordSends();

  EnterField("input");
  input.Tap(XK_Tab);
  ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("document.activeElement.id") != "input"; }));
  EnterField("dry-wet");
  const ScreenPoint elsewhere = ScreenCentreOf("#distortion-type");
  // A field sends, if at all, while the page handles the button: the log is whole once the
  // page has the release.
  input.Click(elsewhere.x - 80, elsewhere.y - 30);
  EXPECT_EQ(Evaluate("window.sendLog.filter((entry) => entry !== 'mouseup')"), json::array()) << SendLog();
  EXPECT_EQ(FieldText("input"), "0.1");
  EXPECT_EQ(FieldText("dry-wet"), "37");
  EXPECT_EQ(plugin->GetParam(kParamInput)->Value(), inputBefore);

  // The field's own drag: it sends on its moves, and nothing once the button is released.
  Evaluate("window.sendLog = [], true");
  const ScreenPoint dryWet = ScreenCentreOf("#dry-wet");
  input.Drag(dryWet.x, dryWet.y, dryWet.x, dryWet.y - 30, 6);
  EXPECT_EQ(Evaluate("window.sendLog.slice(window.sendLog.lastIndexOf('mouseup') + 1)"), json::array()) << SendLog();
  EXPECT_NE(Evaluate("window.sendLog.indexOf('mouseup')"), 0) << "the drag sent nothing: " << SendLog();
}

// A field sends only when its final text differs from the text it showed: a text edited
// back to what it was leaves the host's value alone, not rounded to the field's step.
TEST_F(PageInWebKitTest, ANumberFieldEditedBackToItsTextSendsNothing)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  FocusView(host);
  const struct
  {
    const char* field;
    int paramIdx;
    double before;  // set by the host; the field shows it rounded
    std::vector<std::string> keys;  // after the click that selects the field's text
    std::optional<double> sent;  // the plain value the field sends, if any
    const char* shown;
  } cases[] = {
    // The rows take the fields in turn: two quick clicks on one spot would make a double
    // click, which returns the parameter to its default.
    {"dry-wet", kParamDryWet, 5.4, {"BackSpace", "5", "Return"}, std::nullopt, "5"},
    {"input", kParamInput, 0.111, {"End", "BackSpace", "1", "Return"}, std::nullopt, "0.1"},
    {"dry-wet", kParamDryWet, 5.4, {"5", "Tab"}, std::nullopt, "5"},
    {"input", kParamInput, 0.111, {"BackSpace", "0.1", "Tab"}, std::nullopt, "0.1"},
    {"dry-wet", kParamDryWet, 5.4, {"BackSpace", "6", "Return"}, 6.0, "6"},
    {"input", kParamInput, 0.111, {"End", "BackSpace", "2", "Tab"}, 0.2, "0.2"},
    // Another text of the same number is a change of the text.
    {"dry-wet", kParamDryWet, 5.4, {"05", "Return"}, 5.0, "5"},
    {"input", kParamInput, 0.111, {"0.10", "Return"}, 0.1, "0.1"},
  };
  RecordSends();
  for (const auto& c : cases)
  {
    std::string keys;
    for (const std::string& key : c.keys)
      keys += " " + key;
    SCOPED_TRACE(c.field + keys);
    SetFromHost(c.paramIdx, c.before);
    WaitForThePagesValue(c.paramIdx);
    Evaluate("window.sendLog = [], true");
    EnterField(c.field);
    input.Keys(c.keys);
    // Enter and Tab take the keyboard from the field, which sends then if at all.
    ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("document.activeElement.id") != c.field; }));
    const json sends = Evaluate("window.sendLog.filter((entry) => entry !== 'mouseup')");
    if (c.sent)
    {
      EXPECT_EQ(sends.size(), 1u) << sends;
      EXPECT_TRUE(RunMainLoopUntil([&] { return std::fabs(plugin->GetParam(c.paramIdx)->Value() - *c.sent) < 1e-9; }))
        << plugin->GetParam(c.paramIdx)->Value();
    }
    else
    {
      EXPECT_EQ(sends, json::array());
      EXPECT_EQ(plugin->GetParam(c.paramIdx)->Value(), c.before);
    }
    EXPECT_EQ(FieldText(c.field), c.shown);
  }
}

// Typed keys stay in the field while the host automates the parameter; Enter sends them.
TEST_F(PageInWebKitTest, TypingIntoANumberFieldWhileTheHostAutomatesKeepsTheTypedText)
{
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  FocusView(host);
  SetFromHost(kParamDryWet, 90.0);
  EnterField("dry-wet");
  SetFromHost(kParamDryWet, 80.0);
  input.Type("4");
  ASSERT_TRUE(RunMainLoopUntil([&] { return FieldText("dry-wet") == "4"; })) << FieldText("dry-wet");
  SetFromHost(kParamDryWet, 20.0);
  WaitForThePagesValue(kParamDryWet);
  EXPECT_EQ(FieldText("dry-wet"), "4");
  input.Type("5");
  SetFromHost(kParamDryWet, 30.0);
  input.Tap(XK_Return);
  ASSERT_TRUE(RunMainLoopUntil([&] { return plugin->GetParam(kParamDryWet)->Value() == 45.0; }))
    << plugin->GetParam(kParamDryWet)->Value() << " after typing \"" << FieldText("dry-wet") << "\"";
  EXPECT_EQ(FieldText("dry-wet"), "45");

  // Entered and left without typing, the field shows what the host set meanwhile.
  EnterField("dry-wet");
  SetFromHost(kParamDryWet, 60.0);
  input.Tap(XK_Tab);
  ASSERT_TRUE(RunMainLoopUntil([&] { return FieldText("dry-wet") == "60"; })) << FieldText("dry-wet");
  EXPECT_EQ(plugin->GetParam(kParamDryWet)->Value(), 60.0);
}

TEST_F(PageInWebKitTest, PicturesOfBothThemes)
{
  // A loaded preset's values, away from the defaults, and a level on the meter.
  SetFromHost({{kParamInput, 3.0}, {kParamTone, 0.7}, {kParamLevel, 0.3}, {kParamDist, 0.8}, {kParamAnalogHiss, 0},
               {kParamModType, 1}, {kParamLessShrill, 1}, {kParamOversampling, 3}, {kParamDryWet, 75}});
  talvik::testing::X11HostWindow host(kSize, kSize);
  auto window = Open(host);
  struct Theme
  {
    int mode;
    const char* name;
    uint32_t background;
  };
  std::vector<PictureFacts> pictures;
  for (const Theme& theme : {Theme{1, "light", 0xFFFFFFu}, Theme{2, "dark", 0x212529u}})
  {
    Evaluate("handleUIModeChange(" + std::to_string(theme.mode) + "), true");
    // A -24 dBFS sine puts the needle near -6 dB, once the timer has carried the level to
    // the page; and the switches' slides and the theme's colour changes have ended.
    OutputLevel(0.063);
    ASSERT_TRUE(RunMainLoopUntil([&] { return NeedleAngle() > -30.0 && NeedleAngle() < 0.0; })) << NeedleAngle();
    ASSERT_TRUE(RunMainLoopUntil([&] { return Evaluate("document.getAnimations().length") == 0; }))
      << Evaluate("document.getAnimations().map((a) => a.transitionProperty || a.animationName)");
    pictures.push_back(Snapshot(std::filesystem::path(TALVIK_TEST_ARTEFACTS) / (std::string("webkit-") + theme.name + ".png")));
    const PictureFacts& picture = pictures.back();
    EXPECT_EQ(picture.width, kSize) << theme.name;
    EXPECT_EQ(picture.height, kSize) << theme.name;
    EXPECT_EQ(picture.background, theme.background) << theme.name << " " << std::hex << picture.background;
    // The pedal, a sixth of the window or more, and the logos, text and meter drawn in many
    // shades: not a blank or half-drawn window.
    EXPECT_GT(picture.orange, static_cast<size_t>(kSize * kSize / 6)) << theme.name;
    EXPECT_GT(picture.colours, 500u) << theme.name;
  }
  // The themes differ well beyond the background: most of the window changes.
  ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < pictures[0].pixels.size(); ++i)
    differing += pictures[0].pixels[i] != pictures[1].pixels[i] ? 1u : 0u;
  EXPECT_GT(differing, pictures[0].pixels.size() / 3);
}

// Not a pass or fail: the figure for the notes, from the window's creation to the first
// value from the plug-in shown on a knob.
TEST_F(PageInWebKitTest, TimeFromOpeningToTheFirstValueShown)
{
  SetFromHost(kParamTone, 1.0);
  talvik::testing::X11HostWindow host(kSize, kSize);
  const auto start = std::chrono::steady_clock::now();
  iplug::EditorWindow window(*plugin, &IPlugCreateEmbeddedEditor, kSize, kSize);
  ASSERT_TRUE(window.AttachToX11Window(host.ParentWindow()));
  ASSERT_TRUE(RunMainLoopUntil(
    [&] { return Evaluate("document.querySelector('#tone .rotator').style.transform") == "rotate(135deg)"; },
    kPageLoadLimit));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("first_value_ms", static_cast<int>(elapsed.count()));
  RecordProperty("page_bytes", static_cast<int>(kEditorPageSize));
  std::cout << "first value shown " << elapsed.count() << " ms after opening; page " << kEditorPageSize << " bytes\n";
}

} // namespace
