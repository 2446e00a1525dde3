// The stand-in host's editor mode, as a user runs it, on a display of the test's own: the
// plug-in window with the product's page, the host's run loop, sizes asked for by the
// page and by the host, and a fresh page at every opening.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/temporary_data_home.h"
#include "testing/base64_text.h"
#include "testing/command_run.h"

namespace
{

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path)
{
  // The quotes keep a path with spaces as one shell word.
  return "\"" + path.string() + "\"";
}

struct HostRun
{
  int exitCode;
  std::vector<std::string> lines;

  // Only whole lines that match exactly are counted.
  size_t Count(const std::string& line) const { return static_cast<size_t>(std::count(lines.begin(), lines.end(), line)); }
  // Whether these lines come in this order, others in between.
  bool InOrder(const std::vector<std::string>& expected) const
  {
    // Each search starts just after the previous match. A line listed twice must therefore appear
    // twice, and an empty list is always in order.
    auto at = lines.begin();
    for (const std::string& line : expected)
    {
      at = std::find(at, lines.end(), line);
      if (at == lines.end())
        return false;
      ++at;
    }
    return true;
  }
  std::string Text() const
  {
    std::string text;
    for (const std::string& line : lines)
      text += line + "\n";
    return text;
  }
};

// The host with the browser's libraries in its process: LeakSanitizer's reading of their
// dynamic thread-local blocks stops it with a fault there, so it checks for leaks without
// them.
HostRun RunHost(const std::string& arguments, const std::string& environment = "")
{
  // The existing LSAN_OPTIONS are kept and use_tls=0 is added, with a colon only when some were
  // set. environment comes before the host path, so it can add assignments or an env prefix. The
  // module path always goes last.
  const talvik::testing::CommandRun command = talvik::testing::RunCommand(
    "LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}use_tls=0\" " + environment + Quoted(TALVIK_VST3_HOST_PATH) + " " +
    arguments + " " + Quoted(TALVIK_VST3_MODULE_PATH));
  HostRun run{command.exitCode, {}};
  std::istringstream text(command.output);
  // getline splits on newlines, so a trailing newline adds no empty line.
  for (std::string line; std::getline(text, line);)
    run.lines.push_back(line);
  return run;
}

struct Picture
{
  int width = 0;
  int height = 0;
  size_t colours = 0;
};

// A file that cannot be loaded leaves width, height and colours at zero, so the checks fail on
// numbers instead of crashing.
Picture ReadPicture(const fs::path& file)
{
  Picture picture;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  if (!pixbuf)
    return picture;
  picture.width = gdk_pixbuf_get_width(pixbuf);
  picture.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::set<unsigned> colours;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
    {
      // Rows are reached through the row stride because rows may be padded. channels steps over an
      // alpha byte if there is one.
      const guchar* pixel = pixels + y * stride + x * channels;
      // The RGB bytes are packed into one 24-bit key, and the set counts distinct colours,
      // ignoring alpha.
      colours.insert(static_cast<unsigned>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]));
    }
  picture.colours = colours.size();
  g_object_unref(pixbuf);
  return picture;
}

class HostEditorTest : public ::testing::Test
{
protected:
  fs::path WriteScript(const std::vector<std::string>& lines)
  {
    // Each call overwrites the same script.txt. That is fine because each host run ends before the
    // next script is written.
    const fs::path file = home.Path() / "script.txt";
    std::ofstream out(file);
    for (const std::string& line : lines)
      out << line << "\n";
    return file;
  }

  talvik::testing::TemporaryDataHome home;
};

TEST_F(HostEditorTest, ASnapshotShowsTheStoredPageInTheWindow)
{
  const fs::path picture = home.Path() / "editor.png";
  const HostRun run = RunHost("--editor --snapshot " + Quoted(picture));
  ASSERT_EQ(run.exitCode, 0) << run.Text();
  // These lines must come in this order, with other lines allowed in between.
  EXPECT_TRUE(run.InOrder({"Timer on the host's run loop: every 20 ms", "Editor opened: 600 x 600, host may resize: no",
                           "Page loaded", "Snapshot written to " + picture.string() + ": 600 x 600", "Editor closed"}))
    << run.Text();
  // Off the host's run loop again when the window goes.
  EXPECT_EQ(run.Count("Timer off the host's run loop"), 1u) << run.Text();

  const Picture shown = ReadPicture(picture);
  EXPECT_EQ(shown.width, 600);
  EXPECT_EQ(shown.height, 600);
  // The page's pedal, logos and text, not an empty window.
  EXPECT_GT(shown.colours, 64u);
}

TEST_F(HostEditorTest, ThePagesSizeReachesTheHostAndTheHostsSizeKeepsToTheLimits)
{
  // The page's size request carries its JSON size, base64-encoded, in the data field.
  const std::string resize = "{msg: 'SAMFUI', msgTag: -99, ctrlTag: -1, data: '" +
                             talvik::testing::Base64Of("{\"x\":900,\"y\":700}") + "'}";
  const fs::path pageSized = home.Path() / "page-sized.png";
  const fs::path hostSized = home.Path() / "host-sized.png";
  const HostRun run = RunHost("--editor --script " + Quoted(WriteScript({
                                "wait-page",
                                "page IPlugSendMsg(" + resize + ")",
                                "wait-size 900 700",
                                "snapshot " + pageSized.string(),
                                "# Below the smallest editor",
                                "resize 100 300",
                                "snapshot " + hostSized.string(),
                              })));
  ASSERT_EQ(run.exitCode, 0) << run.Text();
  // The host asked for 100 wide, but the editor comes out 200 wide, so width has a lower limit,
  // while the height of 300 is kept.
  EXPECT_TRUE(run.InOrder({"Page loaded", "Plug-in asked for 900 x 700",
                           "Snapshot written to " + pageSized.string() + ": 900 x 700",
                           "Host resized the editor to 200 x 300",
                           "Snapshot written to " + hostSized.string() + ": 200 x 300"}))
    << run.Text();
  EXPECT_EQ(ReadPicture(pageSized).width, 900);
  EXPECT_EQ(ReadPicture(hostSized).height, 300);
}

TEST_F(HostEditorTest, EveryOpeningLoadsAFreshPage)
{
  const fs::path second = home.Path() / "second.png";
  const HostRun run = RunHost("--editor --script " + Quoted(WriteScript({
                                "wait-page",
                                "page document.body.innerHTML = ''",
                                "close",
                                "open",
                                "wait-page",
                                "snapshot " + second.string(),
                                "close",
                              })));
  ASSERT_EQ(run.exitCode, 0) << run.Text();
  EXPECT_TRUE(run.InOrder({"Editor opened: 600 x 600, host may resize: no", "Page loaded", "Editor closed",
                           "Editor opened: 600 x 600, host may resize: no", "Page loaded", "Editor closed"}))
    << run.Text();
  // Each of the two openings puts one timer on the run loop and takes one off.
  EXPECT_EQ(run.Count("Timer on the host's run loop: every 20 ms"), 2u) << run.Text();
  EXPECT_EQ(run.Count("Timer off the host's run loop"), 2u) << run.Text();
  // The emptied page of the first opening is gone.
  EXPECT_GT(ReadPicture(second).colours, 64u);
}

TEST_F(HostEditorTest, ScriptMistakesAndMissingFilesEndWithAnError)
{
  struct Case
  {
    std::vector<std::string> script;
    std::string extraArguments;
  };
  // Each case is a script or an input the host must end with exit code 1: a bad command or missing
  // arguments, waiting for a page after close, a snapshot into a missing folder, or a missing
  // input file.
  const Case cases[] = {
    {{"jump 3"}, ""},
    {{"wait"}, ""},
    {{"resize 300"}, ""},
    {{"close", "wait-page"}, ""},
    {{"snapshot " + (home.Path() / "missing-folder" / "x.png").string()}, ""},
    {{"quit"}, "--input " + Quoted(home.Path() / "missing.wav")},
  };
  for (const Case& c : cases)
  {
    const HostRun run = RunHost("--editor " + c.extraArguments + " --script " + Quoted(WriteScript(c.script)));
    // The first script line names the failing case in the message.
    EXPECT_EQ(run.exitCode, 1) << c.script.front() << "\n" << run.Text();
  }
  EXPECT_EQ(RunHost("--editor --script " + Quoted(home.Path() / "none.txt")).exitCode, 1);
  // Editor options without the editor.
  EXPECT_EQ(RunHost("--snapshot " + Quoted(home.Path() / "x.png")).exitCode, 2);
}

TEST_F(HostEditorTest, WithoutADisplayTheEditorModeSaysSoAndTheOtherModesRunWithoutTheToolkit)
{
  // Both display variables are removed. 2>&1 makes the host's error text part of the checked
  // output.
  const HostRun editor = RunHost("--editor --snapshot x.png 2>&1", "env -u DISPLAY -u WAYLAND_DISPLAY ");
  EXPECT_EQ(editor.exitCode, 1);
  EXPECT_NE(editor.Text().find("no X11 display"), std::string::npos) << editor.Text();

  // The dynamic loader names every library it starts.
  const HostRun plain = RunHost("--blocks 4 2>&1", "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files ");
  ASSERT_EQ(plain.exitCode, 0) << plain.Text();
  EXPECT_NE(plain.Text().find("taken, saved again identical"), std::string::npos);
  for (const std::string& line : plain.lines)
  {
    // Only the loader's library initialisation lines matter. None of them may name the editor or
    // its toolkit and web-view libraries.
    if (line.find("calling init:") == std::string::npos)
      continue;
    for (const char* library :
         {"talvik-vst3-host-editor.so", "TalvikQuorvelEditor.so", "libgtk-3", "libwebkit2gtk", "libglib-2.0"})
      EXPECT_EQ(line.find(library), std::string::npos) << line;
  }
}

} // namespace
