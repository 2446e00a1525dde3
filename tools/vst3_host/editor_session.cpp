// The stand-in host's editor mode, built as a library of its own that the host loads only
// for it, so its other modes never load the toolkit.
#include "tools/vst3_host/editor_session.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/iplug/vst3/editor_view_access.h"
#include "platform/vst3_sdk/iplug_view.h"
#include "platform/vst3_sdk/linux_run_loop.h"

namespace talvik::vst3host
{

namespace
{

using namespace Steinberg;

// Long enough for a loaded machine to start the browser's helper processes or to show
// a window.
constexpr auto kPageLoadLimit = std::chrono::seconds(120);

// Runs the user-interface loop until done() or the time is up; whether done() came true.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
  const auto end = std::chrono::steady_clock::now() + limit;
  // Wakes the loop, so the clock and done() are looked at often.
  const guint wake = g_timeout_add(5, [](gpointer) { return gboolean{G_SOURCE_CONTINUE}; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < end)
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  return done();
}

void RunFor(std::chrono::milliseconds duration)
{
  RunUntil([] { return false; }, duration);
}

// The host's window for the plug-in: a top-level window with an XEmbed socket whose X11
// window is the view's parent; the frame the view asks for sizes; and the run loop, on
// GLib's main context, that its timers and file handlers run on.
class HostWindow final : public IPlugFrame, public Linux::IRunLoop
{
public:
  HostWindow()
  {
    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(mWindow), "TalvikQuorvel");
    mSocket = gtk_socket_new();
    // The socket stays for the next opening when the plug-in's window goes.
    g_signal_connect(mSocket, "plug-removed", G_CALLBACK(+[](GtkSocket*, gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    g_signal_connect(mWindow, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       static_cast<HostWindow*>(data)->mClosedByUser = true;
                       return TRUE;
                     }),
                     this);
    gtk_container_add(GTK_CONTAINER(mWindow), mSocket);
  }

  ~HostWindow()
  {
    for (const auto& [handler, source] : mSources)
      g_source_remove(source);
    gtk_widget_destroy(mWindow);
  }

  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  tresult queryInterface(FIDString interfaceId, void** obj) override
  {
    if (!obj)
      return kInvalidArgument;
    if (SameId(interfaceId, IPlugFrame::iid.data()) || SameId(interfaceId, FUnknown::iid.data()))
      *obj = static_cast<IPlugFrame*>(this);
    else if (SameId(interfaceId, Linux::IRunLoop::iid.data()))
      *obj = static_cast<Linux::IRunLoop*>(this);
    else
    {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  // Lives for the whole session.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  // The plug-in asks for a size; the window takes it and tells the view, as hosts do.
  tresult resizeView(IPlugView* view, ViewRect* newSize) override
  {
    if (!view || !newSize)
      return kInvalidArgument;
    std::printf("Plug-in asked for %d x %d\n", newSize->getWidth(), newSize->getHeight());
    SetSize(newSize->getWidth(), newSize->getHeight());
    return view->onSize(newSize);
  }

  tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
  {
    if (!handler || fd < 0)
      return kInvalidArgument;
    auto onReadable = [](GIOChannel* channel, GIOCondition, gpointer data) -> gboolean {
      static_cast<Linux::IEventHandler*>(data)->onFDIsSet(g_io_channel_unix_get_fd(channel));
      return G_SOURCE_CONTINUE;
    };
    GIOChannel* channel = g_io_channel_unix_new(fd);
    mSources.emplace(handler, g_io_add_watch(channel, G_IO_IN, onReadable, handler));
    g_io_channel_unref(channel);
    return kResultOk;
  }
  tresult unregisterEventHandler(Linux::IEventHandler* handler) override { return RemoveSources(handler); }

  tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
  {
    if (!handler || milliseconds == 0)
      return kInvalidArgument;
    auto onTimer = [](gpointer data) -> gboolean {
      static_cast<Linux::ITimerHandler*>(data)->onTimer();
      return G_SOURCE_CONTINUE;
    };
    mSources.emplace(handler, g_timeout_add(static_cast<guint>(milliseconds), onTimer, handler));
    std::printf("Timer on the host's run loop: every %llu ms\n", static_cast<unsigned long long>(milliseconds));
    return kResultOk;
  }
  tresult unregisterTimer(Linux::ITimerHandler* handler) override
  {
    const tresult result = RemoveSources(handler);
    if (result == kResultOk)
      std::printf("Timer off the host's run loop\n");
    return result;
  }

  void SetSize(int width, int height)
  {
    mWidth = width;
    mHeight = height;
    gtk_widget_set_size_request(mSocket, width, height);
    gtk_window_resize(GTK_WINDOW(mWindow), width, height);
  }
  void Show() { gtk_widget_show_all(mWindow); }
  unsigned long ParentWindow() const { return gtk_socket_get_id(GTK_SOCKET(mSocket)); }
  bool ClosedByUser() const { return mClosedByUser; }
  // Whether the window shows the plug-in at the size last set.
  bool HasItsSize() const
  {
    GdkWindow* window = gtk_widget_get_window(mSocket);
    return window && gdk_window_is_viewable(window) && gdk_window_get_width(window) == mWidth &&
           gdk_window_get_height(window) == mHeight;
  }

  bool HasSize(int width, int height) const { return mWidth == width && mHeight == height && HasItsSize(); }

  // The window's pixels as the X server shows them, the plug-in's window inside; null
  // while the window is not on the screen.
  GdkPixbuf* Picture() const
  {
    GdkWindow* window = gtk_widget_get_window(mSocket);
    if (!window)
      return nullptr;
    return gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  }

  // Whether the plug-in has drawn: more than one colour shows.
  bool ShowsADrawing() const
  {
    GdkPixbuf* picture = Picture();
    if (!picture)
      return false;
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    bool drawn = false;
    for (int y = 0; y < gdk_pixbuf_get_height(picture) && !drawn; ++y)
      for (int x = 0; x < gdk_pixbuf_get_width(picture) && !drawn; ++x)
        drawn = std::memcmp(pixels + y * stride + x * channels, pixels, 3) != 0;
    g_object_unref(picture);
    return drawn;
  }

  bool WriteSnapshot(const std::string& file, int& width, int& height) const
  {
    GdkPixbuf* picture = Picture();
    if (!picture)
      return false;
    width = gdk_pixbuf_get_width(picture);
    height = gdk_pixbuf_get_height(picture);
    GError* error = nullptr;
    const bool written = gdk_pixbuf_save(picture, file.c_str(), "png", &error, nullptr);
    if (error)
    {
      std::fprintf(stderr, "talvik-vst3-host: %s\n", error->message);
      g_error_free(error);
    }
    g_object_unref(picture);
    return written;
  }

private:
  tresult RemoveSources(FUnknown* handler)
  {
    const auto [first, last] = mSources.equal_range(handler);
    if (first == last)
      return kInvalidArgument;
    for (auto source = first; source != last; ++source)
      g_source_remove(source->second);
    mSources.erase(first, last);
    return kResultOk;
  }

  GtkWidget* mWindow = nullptr;
  GtkWidget* mSocket = nullptr;
  std::multimap<FUnknown*, guint> mSources;
  bool mClosedByUser = false;
  int mWidth = 0;
  int mHeight = 0;
};

// The plug-in window while it is open: a new view from the edit controller, attached to
// the host's window; closing removes and releases it, as hosts do.
class OpenView
{
public:
  OpenView(Vst::IEditController& controller, HostWindow& window)
  {
    mView = controller.createView(Vst::kEditorViewType);
    if (!mView)
      throw std::runtime_error("the plug-in offers no editor view");
    mAccess = QueryInterface<iplug::IEditorViewAccess>(mView);
    if (mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
      throw std::runtime_error("the editor view cannot embed in an X11 window");
    ViewRect size;
    mView->getSize(&size);
    mView->checkSizeConstraint(&size);
    window.SetSize(size.getWidth(), size.getHeight());
    window.Show();
    mView->setFrame(&window);
    if (mView->attached(reinterpret_cast<void*>(window.ParentWindow()), kPlatformTypeX11EmbedWindowID) != kResultOk)
    {
      Release();
      throw std::runtime_error("the editor view did not open in the window");
    }
    std::printf("Editor opened: %d x %d, host may resize: %s\n", size.getWidth(), size.getHeight(),
                mView->canResize() == kResultTrue ? "yes" : "no");
  }
  ~OpenView()
  {
    mView->removed();
    Release();
    std::printf("Editor closed\n");
  }

  OpenView(const OpenView&) = delete;
  OpenView& operator=(const OpenView&) = delete;

  IPlugView& View() { return *mView; }
  // Page loads since the view was made; 0 when the view does not say.
  uint32 PageLoads() const { return mAccess ? mAccess->pageLoads() : 0; }
  void RunPageScript(const std::string& script)
  {
    if (mAccess)
      mAccess->runPageScript(script.c_str());
  }

private:
  void Release()
  {
    mView->setFrame(nullptr);
    if (mAccess)
      mAccess->release();
    mView->release();
  }

  IPlugView* mView = nullptr;
  iplug::IEditorViewAccess* mAccess = nullptr;
};

// The audio the session plays, looped: a file's channels, or a 220 Hz tone at -12 dBFS.
std::vector<std::vector<double>> LoadAudio(const EditorSessionOptions& options)
{
  const auto channels = static_cast<size_t>(options.channels);
  if (options.inputFile.empty())
  {
    // One second: whole periods at the usual rates, so the loop joins smoothly.
    const auto frames = static_cast<size_t>(options.sampleRate);
    std::vector<std::vector<double>> tone(channels, std::vector<double>(frames));
    for (size_t n = 0; n < frames; ++n)
      for (auto& channel : tone)
        channel[n] = 0.25 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(n) / options.sampleRate);
    return tone;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(options.inputFile.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error("cannot read " + options.inputFile + ": " + sf_strerror(nullptr));
  std::vector<double> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t frames = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  if (frames <= 0)
    throw std::runtime_error(options.inputFile + " holds no audio");
  std::vector<std::vector<double>> audio(channels, std::vector<double>(static_cast<size_t>(frames)));
  for (size_t c = 0; c < channels; ++c)
  {
    const size_t from = std::min(c, static_cast<size_t>(info.channels) - 1);
    for (size_t n = 0; n < audio[c].size(); ++n)
      audio[c][n] = interleaved[n * static_cast<size_t>(info.channels) + from];
  }
  return audio;
}

// Plays the audio through the instance on an audio thread of its own, block by block at
// the pace of the sample rate.
class AudioThread
{
public:
  AudioThread(Vst3Instance& instance, const EditorSessionOptions& options, std::vector<std::vector<double>> audio)
    : mAudio(std::move(audio))
  {
    mThread = std::thread([this, &instance, options] {
      const auto frames = static_cast<size_t>(options.blockSize);
      std::vector<std::vector<double>> input(mAudio.size(), std::vector<double>(frames));
      std::vector<std::vector<double>> output = input;
      std::vector<const double*> inputs;
      std::vector<double*> outputs;
      for (size_t c = 0; c < input.size(); ++c)
      {
        inputs.push_back(input[c].data());
        outputs.push_back(output[c].data());
      }
      const auto blockTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / options.sampleRate));
      auto next = std::chrono::steady_clock::now();
      size_t position = 0;
      while (mRunning)
      {
        for (size_t n = 0; n < frames; ++n, position = (position + 1) % mAudio[0].size())
          for (size_t c = 0; c < input.size(); ++c)
            input[c][n] = mAudio[c][position];
        instance.Process(inputs.data(), outputs.data(), options.blockSize);
        next += blockTime;
        std::this_thread::sleep_until(next);
      }
    });
  }
  ~AudioThread()
  {
    mRunning = false;
    mThread.join();
  }

  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

private:
  const std::vector<std::vector<double>> mAudio;
  std::atomic<bool> mRunning{true};
  std::thread mThread;
};

std::vector<std::string> ReadScript(const EditorSessionOptions& options)
{
  std::vector<std::string> lines;
  if (!options.scriptFile.empty())
  {
    std::ifstream file(options.scriptFile);
    if (!file)
      throw std::runtime_error("cannot read the script " + options.scriptFile);
    for (std::string line; std::getline(file, line);)
    {
      if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
        continue;
      lines.push_back(line);
    }
  }
  if (!options.snapshotFile.empty())
  {
    // The page loaded, then time for it to show the plug-in's values and for the meter
    // to move.
    lines.insert(lines.end(), {"wait-page", "wait 3000", "snapshot " + options.snapshotFile, "quit"});
  }
  return lines;
}

class Session
{
public:
  explicit Session(Vst3Instance& instance)
    : mInstance(instance)
  {
    mView = std::make_unique<OpenView>(*instance.Controller(), mWindow);
  }

  // One action; false ends the script with an error.
  bool Run(const std::string& line, bool& quit)
  {
    std::istringstream words(line);
    std::string action;
    words >> action;
    if (action == "wait")
    {
      int milliseconds = -1;
      words >> milliseconds;
      if (milliseconds < 0)
        return Fail("wait needs a time in milliseconds");
      RunFor(std::chrono::milliseconds(milliseconds));
    }
    else if (action == "wait-page")
    {
      if (!mView)
        return Fail("the window is closed");
      if (!RunUntil([this] { return mView->PageLoads() > 0; }, kPageLoadLimit))
        return Fail("the page did not load");
      std::printf("Page loaded\n");
    }
    else if (action == "wait-size")
    {
      int width = 0;
      int height = 0;
      if (!(words >> width >> height))
        return Fail("wait-size needs a width and a height");
      if (!RunUntil([&] { return mWindow.HasSize(width, height); }, kPageLoadLimit))
        return Fail("the window did not come to " + std::to_string(width) + " x " + std::to_string(height));
    }
    else if (action == "snapshot")
    {
      std::string file;
      words >> file;
      if (file.empty())
        return Fail("snapshot needs a file");
      // A new size reaches the screen a little after it was asked for, and the page draws
      // a little after it has loaded. A page that stays one flat colour is taken as it is.
      if (!RunUntil([this] { return mWindow.HasItsSize(); }, kPageLoadLimit))
        return Fail("the window did not take its size");
      const auto drawLimit = std::chrono::steady_clock::now() + kPageLoadLimit;
      while (!mWindow.ShowsADrawing() && std::chrono::steady_clock::now() < drawLimit)
        RunFor(std::chrono::milliseconds(100));
      int width = 0;
      int height = 0;
      if (!mWindow.WriteSnapshot(file, width, height))
        return Fail("cannot write the snapshot " + file);
      std::printf("Snapshot written to %s: %d x %d\n", file.c_str(), width, height);
    }
    else if (action == "open")
    {
      if (!mView)
        mView = std::make_unique<OpenView>(*mInstance.Controller(), mWindow);
    }
    else if (action == "close")
      mView.reset();
    else if (action == "resize")
    {
      ViewRect size;
      if (!(words >> size.right >> size.bottom))
        return Fail("resize needs a width and a height");
      if (!mView)
        return Fail("the window is closed");
      mView->View().checkSizeConstraint(&size);
      mWindow.SetSize(size.getWidth(), size.getHeight());
      mView->View().onSize(&size);
      std::printf("Host resized the editor to %d x %d\n", size.getWidth(), size.getHeight());
    }
    else if (action == "page")
    {
      if (!mView)
        return Fail("the window is closed");
      std::string script;
      std::getline(words >> std::ws, script);
      mView->RunPageScript(script);
    }
    else if (action == "quit")
      quit = true;
    else
      return Fail("unknown script action \"" + line + "\"");
    std::fflush(stdout);
    return true;
  }

  void RunUntilClosedByUser()
  {
    while (!mWindow.ClosedByUser())
      g_main_context_iteration(nullptr, TRUE);
  }

  void Close() { mView.reset(); }

private:
  static bool Fail(const std::string& reason)
  {
    std::fprintf(stderr, "talvik-vst3-host: %s\n", reason.c_str());
    return false;
  }

  Vst3Instance& mInstance;
  HostWindow mWindow;
  std::unique_ptr<OpenView> mView;
};

int RunEditorSession(Vst3Instance& instance, const EditorSessionOptions& options)
{
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr))
    throw std::runtime_error("no X11 display for the editor (is DISPLAY set?)");
  const std::vector<std::string> script = ReadScript(options);
  std::vector<std::vector<double>> audio = LoadAudio(options);

  instance.StartProcessing(options.sampleRate, options.blockSize, options.channels);
  int exitCode = EXIT_SUCCESS;
  {
    Session session(instance);
    AudioThread audioThread(instance, options, std::move(audio));
    bool quit = false;
    for (const std::string& line : script)
    {
      if (!session.Run(line, quit))
      {
        exitCode = EXIT_FAILURE;
        break;
      }
      if (quit)
        break;
    }
    if (script.empty())
      session.RunUntilClosedByUser();
    session.Close();
    std::fflush(stdout);
  }
  instance.StopProcessing();
  return exitCode;
}

} // namespace

} // namespace talvik::vst3host

extern "C" __attribute__((visibility("default"))) int TalvikRunVst3EditorSession(
  talvik::vst3host::Vst3Instance& instance, const talvik::vst3host::EditorSessionOptions& options)
{
  try
  {
    return talvik::vst3host::RunEditorSession(instance, options);
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "talvik-vst3-host: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
