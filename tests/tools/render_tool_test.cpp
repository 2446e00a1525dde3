/*
 * Runs the built render tool, and for the help test the example maker, through a shell on WAV
 * files in a temporary data home, checking the output files, messages and exit codes. Renders are
 * compared with their input or with one another, saved states are read back for parameter values,
 * and refused or failed runs must leave earlier output untouched. Some tests build the plug-in in
 * process, to write a preset or to derive the help text each parameter should have.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"
#include "testing/temporary_data_home.h"
#include "testing/command_run.h"
#include "testing/decimal_comma_locale.h"
#include "tests/tools/render_tool_files.h"

namespace
{

namespace fs = std::filesystem;

using ToolRun = talvik::testing::CommandRun;

// Runs a tool with the arguments, its standard output and error together, after the shell
// text in prefix.
ToolRun RunTool(const char* tool, const std::string& arguments, const std::string& prefix = "")
{
  // Standard error joins standard output so one text holds every message; the prefix comes before
  // the quoted tool, so it can set the environment, change folder, set a limit or pipe input in.
  return talvik::testing::RunCommand(prefix + "\"" + tool + "\" " + arguments + " 2>&1");
}

ToolRun Render(const std::string& arguments, const std::string& prefix = "")
{
  return RunTool(TALVIK_RENDER_PATH, arguments, prefix);
}

using talvik::testing::Audio;
using talvik::testing::Listing;
using talvik::testing::Quoted;
using talvik::testing::ReadText;
using talvik::testing::ReadWav;
using talvik::testing::Sine;
using talvik::testing::WriteWav;

// Each test gets its own data home; folder is its root, where the test's files go.
class RenderToolTest : public ::testing::Test
{
protected:
  talvik::testing::TemporaryDataHome home;
  fs::path folder = home.Path();
};

TEST_F(RenderToolTest, FullyDryWithoutOversamplingGivesTheInputBack)
{
  const Audio input = Sine(44100, 2, 0.5, 440);
  WriteWav(folder / "in.wav", input);
  // Fully dry and without oversampling there is no latency, so every sample must come back
  // unchanged. The 22050 frames in blocks of 100 end with a half block, which must come through as
  // well.
  const ToolRun run = Render("--set \"Oversampling=0\" --set \"Dry / Wet=0\" --block 100 " + Quoted(folder / "in.wav") +
                         " " + Quoted(folder / "out.wav"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("reported latency: 0 samples"), std::string::npos) << run.output;
  const Audio output = ReadWav(folder / "out.wav");
  EXPECT_EQ(output.rate, 44100);
  EXPECT_EQ(output.channels, 2);
  EXPECT_EQ(output.interleaved, input.interleaved);
}

TEST_F(RenderToolTest, ThirtyTwoAndSixtyFourBitSamplesGiveTheSameSoundWithinFloatRounding)
{
  WriteWav(folder / "in.wav", Sine(48000, 2, 0.5, 220));
  // Without the hiss, which is seeded from the clock's seconds and so differs between
  // two renders that straddle one.
  const std::string settings = "--set Dist=0.6 --set \"Mod Type=1\" --set \"Dry / Wet=70\" --set \"Analog Hiss=off\" ";
  const ToolRun floats = Render(settings + Quoted(folder / "in.wav") + " " + Quoted(folder / "out32.wav"));
  ASSERT_EQ(floats.exitCode, 0) << floats.output;
  EXPECT_NE(floats.output.find("32-bit samples"), std::string::npos) << "the default, as hosts use";
  ASSERT_EQ(Render("--sample-size 64 " + settings + Quoted(folder / "in.wav") + " " + Quoted(folder / "out64.wav"))
              .exitCode,
            0);

  const Audio out32 = ReadWav(folder / "out32.wav");
  const Audio out64 = ReadWav(folder / "out64.wav");
  ASSERT_EQ(out32.interleaved.size(), out64.interleaved.size());
  double worst = 0.0;
  double peak = 0.0;
  // worst is the largest sample difference and peak the largest output level; the peak check keeps
  // a pair of near-silent renders from passing.
  for (size_t i = 0; i < out64.interleaved.size(); ++i)
  {
    worst = std::max(worst, std::fabs(static_cast<double>(out32.interleaved[i] - out64.interleaved[i])));
    peak = std::max(peak, std::fabs(static_cast<double>(out64.interleaved[i])));
  }
  EXPECT_GT(peak, 0.1);
  // Float input and output round at about 6e-8 of full scale; the distortion's gain
  // magnifies the input's rounding a little.
  EXPECT_LT(worst, 1e-5);
}

TEST_F(RenderToolTest, CompensationLinesTheOversampledOutputUpWithTheInput)
{
  const Audio input = Sine(48000, 1, 0.5, 1000);
  WriteWav(folder / "in.wav", input);
  const std::string files = Quoted(folder / "in.wav") + " " + Quoted(folder / "out.wav");
  // Oversampling=1 delays the processed sound; by default the tool lines the output up so that its
  // length equals the input's.
  ASSERT_EQ(Render("--set \"Oversampling=1\" --set \"Dry / Wet=0\" " + files).exitCode, 0);
  const Audio aligned = ReadWav(folder / "out.wav");
  ASSERT_EQ(aligned.interleaved.size(), input.interleaved.size());
  double worst = 0.0;
  // The first 4800 samples, 0.1 s of this mono input, are left out of the comparison.
  for (size_t i = 4800; i < input.interleaved.size(); ++i)
    worst = std::max(worst, std::fabs(static_cast<double>(aligned.interleaved[i] - input.interleaved[i])));
  EXPECT_LT(worst, 0.02) << "within about 0.1 sample of the input at 1 kHz";

  ASSERT_EQ(Render("--no-compensation --set \"Oversampling=1\" --set \"Dry / Wet=0\" " + files).exitCode, 0);
  const Audio raw = ReadWav(folder / "out.wav");
  // Without compensation the output keeps the delay and grows by it, 5 samples here.
  EXPECT_EQ(raw.interleaved.size(), input.interleaved.size() + 5);
}

TEST_F(RenderToolTest, RendersWithoutADisplayAndLoadsNothingOfTheEditorsToolkit)
{
  WriteWav(folder / "in.wav", Sine(48000, 2, 0.5, 440));
  // The dynamic loader names every library it starts.
  const ToolRun run = Render(Quoted(folder / "in.wav") + " " + Quoted(folder / "out.wav"),
                             "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files ");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> started;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("calling init:") != std::string::npos)
      started.push_back(line);
  const auto isStarted = [&](const std::string& library) {
    return std::any_of(started.begin(), started.end(),
                       [&](const std::string& line) { return line.find(library) != std::string::npos; });
  };
  EXPECT_TRUE(isStarted("TalvikQuorvel.so")) << run.output;
  // Neither the editor's library nor GTK, WebKitGTK or GLib may be started.
  for (const char* library : {"TalvikQuorvelEditor.so", "libgtk-3", "libwebkit2gtk", "libglib-2.0"})
    EXPECT_FALSE(isStarted(library)) << library;
}

TEST_F(RenderToolTest, RefusesWhatItCannotDo)
{
  WriteWav(folder / "in.wav", Sine(48000, 1, 0.1, 100));
  WriteWav(folder / "surround.wav", Sine(48000, 3, 0.1, 100));
  WriteWav(folder / "fast.wav", Sine(2000000, 1, 0.01, 100));
  // The comma expression first creates the empty file, then resize_file grows it to 65 MiB, one
  // more than the limit a state may have.
  fs::resize_file((std::ofstream(folder / "huge.bin"), folder / "huge.bin"), 65 * 1024 * 1024);
  // A state text cut off mid-string, which the plug-in refuses.
  std::ofstream(folder / "broken.bin") << R"({"broken)";
  std::ofstream(folder / "out.wav") << "the last render";
  const std::string in = Quoted(folder / "in.wav");
  const std::string out = Quoted(folder / "out.wav");
  // An unknown parameter is answered with the parameter list, hence "Dry / Wet"; a preset must
  // begin with "CcnK"; an output in a missing folder gives the system's error; the output may be
  // neither the input nor the --state-out file; and a folder is refused in every file position.
  const struct
  {
    std::string arguments;
    std::string message;
  } cases[] = {
    {"--set Drive=1 " + in + " " + out, "\"Dry / Wet\""},
    {"--set Dist=much " + in + " " + out, "\"Dist\" takes 0 to 1, not \"much\""},
    {"--set Dist " + in + " " + out, "NAME=VALUE"},
    {"--set \"Mod Type=1.5\" " + in + " " + out, "\"Mod Type\" takes an item number or text, 0 \"Standard\""},
    {"--set \"Dry / Wet=50 dB\" " + in + " " + out, "\"Dry / Wet\" takes 0 to 100 %, not \"50 dB\""},
    {"--state-out - " + in + " " + out, "--state-out writes a file, not standard output"},
    {"--block 0 " + in + " " + out, "--block"},
    {"--sample-size 24 " + in + " " + out, "--sample-size takes 32 or 64"},
    {Quoted(folder / "fast.wav") + " " + out, "refused to process at 2000000 Hz"},
    {in + " " + in, "refusing to write over the input"},
    {Quoted(folder / "surround.wav") + " " + out, "only mono and stereo"},
    {Quoted(folder / "missing.wav") + " " + out, "cannot read"},
    {in, "one INPUT and one OUTPUT"},
    {"--preset " + Quoted(folder / "in.wav") + " " + in + " " + out,
     "cannot apply the preset " + (folder / "in.wav").string() + ", which does not begin with \"CcnK\""},
    {"--state-in " + Quoted(folder / "broken.bin") + " " + in + " " + out,
     "cannot restore the state in " + (folder / "broken.bin").string() + ": the plug-in refused it"},
    {in + " " + Quoted(folder / "missing" / "out.wav"), "No such file or directory"},
    {in + " " + Quoted(folder), "it is a folder"},
    {Quoted(folder) + " " + out, "it is a folder"},
    {"--state-in " + Quoted(folder) + " " + in + " " + out, "it is a folder"},
    {"--state-in " + Quoted(folder / "huge.bin") + " " + in + " " + out, "more than the 64 MiB"},
    {"--state-out " + out + " " + in + " " + out, "--state-out must name a file of its own"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Render(c.arguments);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  // A refusal leaves the old file as it was and nothing of a new one.
  EXPECT_EQ(ReadText(folder / "out.wav"), "the last render");
  // Partial files begin with a dot and the output's name, so any such name left here is a
  // leftover.
  for (const std::string& name : Listing(folder))
    EXPECT_FALSE(name.starts_with(".out.wav")) << name;
}

TEST_F(RenderToolTest, AFailedWriteLeavesTheOldFilesAndNoPartOfTheNewOnes)
{
  // Apart from the plug-in's own data folder.
  const fs::path files = folder / "render";
  fs::create_directory(files);
  // 2 s of stereo float at 48 kHz is 768000 bytes of samples, 750 KiB, so the file size limit
  // below stops the write partway.
  WriteWav(files / "in.wav", Sine(48000, 2, 2.0, 100));
  std::ofstream(files / "out.wav") << "the last render";
  std::ofstream(files / "state.bin") << "the last state";
  // 200 KiB at most per file, far less than the render's 750 KiB.
  const ToolRun run = Render("--state-out " + Quoted(files / "state.bin") + " " + Quoted(files / "in.wav") + " " +
                             Quoted(files / "out.wav"),
                             "ulimit -f 400; ");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("writing " + (files / "out.wav").string() + " failed: System error : File too large"),
            std::string::npos)
    << run.output;
  EXPECT_EQ(ReadText(files / "out.wav"), "the last render");
  EXPECT_EQ(ReadText(files / "state.bin"), "the last state");
  // Neither a partial output nor a partial state file is left beside them.
  EXPECT_EQ(Listing(files), (std::vector<std::string>{"in.wav", "out.wav", "state.bin"}));
}

TEST_F(RenderToolTest, StreamsFromAPipeAsFromAFile)
{
  WriteWav(folder / "in.wav", Sine(44100, 2, 1.0, 300));
  // Hiss is off, so renders of the same input match sample for sample.
  const std::string settings = "--set \"Analog Hiss=0\" ";
  ASSERT_EQ(Render(settings + Quoted(folder / "in.wav") + " " + Quoted(folder / "file.wav")).exitCode, 0);
  const Audio fromFile = ReadWav(folder / "file.wav");
  ASSERT_FALSE(fromFile.interleaved.empty());

  // A stream that leaves its length open, as a writer into a pipe does, is read to its end.
  std::string bytes = ReadText(folder / "in.wav");
  // The data chunk's length follows its tag and the RIFF length sits at offset 4; both are set to
  // all ones, the length a pipe writer leaves.
  const size_t data = bytes.find("data");
  bytes.replace(data + 4, 4, "\xff\xff\xff\xff");
  bytes.replace(4, 4, "\xff\xff\xff\xff");
  std::ofstream(folder / "open.wav", std::ios::binary) << bytes;
  for (const char* input : {"in.wav", "open.wav"})
  {
    SCOPED_TRACE(input);
    // The tool reads only through the pipe from cat, with "-" as its input name.
    const ToolRun run = Render(settings + "- " + Quoted(folder / "piped.wav"), "cat " + Quoted(folder / input) + " | ");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Neither the whole file nor the open-length stream may bring a warning.
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
    const Audio piped = ReadWav(folder / "piped.wav");
    EXPECT_EQ(piped.rate, 44100);
    EXPECT_EQ(piped.interleaved, fromFile.interleaved);
  }
}

TEST_F(RenderToolTest, AnInputCutShortIsRenderedWithAWarning)
{
  WriteWav(folder / "in.wav", Sine(48000, 1, 1.0, 300));
  const std::string whole = ReadText(folder / "in.wav");
  // Half the bytes, while the header still announces the whole second.
  std::ofstream(folder / "cut.wav", std::ios::binary) << whole.substr(0, whole.size() / 2);
  for (const std::string& feed : {std::string(), "cat " + Quoted(folder / "cut.wav") + " | "})
  {
    SCOPED_TRACE(feed);
    // Once by name and once through a pipe as "-"; either way the tool renders what arrived and
    // exits 0.
    const ToolRun run =
      Render((feed.empty() ? Quoted(folder / "cut.wav") : std::string("-")) + " " + Quoted(folder / "out.wav"), feed);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("announces more audio than it holds"), std::string::npos) << run.output;
  }
}

TEST_F(RenderToolTest, SilenceIsReportedAsSilence)
{
  // 4800 zeros, 0.1 s of mono silence.
  WriteWav(folder / "in.wav", Audio{48000, 1, std::vector<float>(4800, 0.0f)});
  const ToolRun run = Render("--set \"Analog Hiss=0\" --set Oversampling=0 " + Quoted(folder / "in.wav") + " " +
                             Quoted(folder / "out.wav"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("input:  silence\n"), std::string::npos) << run.output;
  // The level of silence is given as that word, never as an infinite number.
  EXPECT_EQ(run.output.find("inf"), std::string::npos) << run.output;
}

TEST_F(RenderToolTest, PresetsAndStatesCarryTheSettings)
{
  {
    // The plug-in made in process writes a preset with Dist at 0.75 and Mod Type at 2, and is
    // destroyed at the end of this block.
    std::unique_ptr<TalvikQuorvel> plugin(CreatePluginInstance(iplug::InstanceInfo{}));
    plugin->GetParam(kParamDist)->Set(0.75);
    plugin->GetParam(kParamModType)->Set(2);
    ASSERT_TRUE(plugin->SavePresetFile((folder / "Heavy.fxp").c_str()));
  }
  WriteWav(folder / "in.wav", Sine(48000, 2, 0.2, 200));
  const std::string files = Quoted(folder / "in.wav") + " " + Quoted(folder / "out.wav");
  // The --set goes on top of the preset, so the saved state holds the preset's Dist and Mod Type
  // along with Tone 0.25.
  ASSERT_EQ(Render("--preset " + Quoted(folder / "Heavy.fxp") + " --set Tone=0.25 --state-out " +
                   Quoted(folder / "state.bin") + " " + files)
              .exitCode,
            0);
  const std::string state = ReadText(folder / "state.bin");
  EXPECT_NE(state.find(R"({"name":"Dist","value":0.75})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Mod Type","value":2.0})"), std::string::npos);
  EXPECT_NE(state.find(R"({"name":"Tone","value":0.25})"), std::string::npos);

  // The saved state, restored, is saved again unchanged.
  ASSERT_EQ(Render("--state-in " + Quoted(folder / "state.bin") + " --state-out " + Quoted(folder / "again.bin") +
                   " " + files)
              .exitCode,
            0);
  EXPECT_EQ(ReadText(folder / "again.bin"), state);
}

TEST_F(RenderToolTest, HelpIsShownNotTakenForAFileName)
{
  const fs::path files = folder / "help";
  // An empty working folder shows afterwards that --help wrote nothing there, for either tool.
  fs::create_directory(files);
  const std::string inFolder = "cd " + Quoted(files) + " && ";
  for (const char* tool : {TALVIK_RENDER_PATH, TALVIK_MAKE_EXAMPLE_PATH})
  {
    SCOPED_TRACE(tool);
    const ToolRun run = RunTool(tool, "--help", inFolder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << run.output;
  }
  EXPECT_TRUE(fs::is_empty(files));

  // After "--" it is a file name like any other.
  ASSERT_EQ(RunTool(TALVIK_MAKE_EXAMPLE_PATH, "-- --help", inFolder).exitCode, 0);
  // Here make-example has just written a file named --help, which becomes the input, and -x.wav,
  // though it starts with a dash, is the output.
  const ToolRun run = Render("--set Oversampling=0 -- --help -x.wav", inFolder);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadWav(files / "-x.wav").rate, 48000);
}

std::string Number(double value)
{
  // Six significant digits in the C locale whatever the process locale is, so the expected help
  // parts use a decimal point as the tool does.
  return talvik::testing::DecimalCommaLocale::CLocaleGeneral(value, 6);
}

// What the help must say of each parameter, taken from the plug-in's own definitions.
std::vector<std::string> ExpectedHelpParts(const iplug::IParam& parameter)
{
  // The first part is the two-space indent and quoted name that open the parameter's help line.
  std::vector<std::string> parts{"  \"" + parameter.GetName() + "\" "};
  const std::string units = parameter.GetLabel().empty() ? "" : " " + parameter.GetLabel();
  // Without display texts the parameter is a range, and both range and default carry the unit
  // label, so a range of 0 to 100 labelled "%" reads "0 to 100 %".
  if (parameter.NumDisplayTexts() == 0)
  {
    parts.push_back(Number(parameter.GetMin()) + " to " + Number(parameter.GetMax()) + units);
    parts.push_back("(default " + Number(parameter.GetDefault()) + units + ")");
    return parts;
  }
  // Otherwise each item shows its value and quoted text, and the default gives its number and the
  // text the parameter shows for it.
  for (int i = 0; i < parameter.NumDisplayTexts(); ++i)
  {
    const auto& [value, text] = parameter.DisplayTextAt(i);
    parts.push_back(Number(value) + " \"" + text + "\"");
  }
  parts.push_back("(default " + Number(parameter.GetDefault()) + " \"" +
                  parameter.GetDisplayText(parameter.GetDefault()) + "\")");
  return parts;
}

TEST_F(RenderToolTest, HelpListsEveryParameterWithWhatItTakes)
{
  const ToolRun run = Render("--help");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\"Analog Hiss=off\""), std::string::npos) << "says how renders compare equal";
  std::unique_ptr<TalvikQuorvel> plugin(CreatePluginInstance(iplug::InstanceInfo{}));
  for (int i = 0; i < kParameterCount; ++i)
  {
    const iplug::IParam& parameter = *plugin->GetParam(i);
    SCOPED_TRACE(parameter.GetName());
    // A line is found by a newline, two spaces and the quoted name, so the name inside another
    // line's text does not count.
    const size_t line = run.output.find("\n  \"" + parameter.GetName() + "\" ");
    ASSERT_NE(line, std::string::npos) << run.output;
    // The text runs from after that newline up to the next one, newlines excluded; each part may
    // appear anywhere in it.
    const std::string text = run.output.substr(line + 1, run.output.find('\n', line + 1) - line - 1);
    for (const std::string& part : ExpectedHelpParts(parameter))
      EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
}

// The options read and the help prints numbers with a point in a decimal-comma locale.
TEST_F(RenderToolTest, NumbersAreTheSameInADecimalCommaLocale)
{
  // The help in the test's own locale is the reference that the decimal-comma run must equal byte
  // for byte.
  const ToolRun help = Render("--help");
  talvik::testing::DecimalCommaLocale locale;
  ASSERT_TRUE(locale.Available());
  EXPECT_EQ(Render("--help", locale.CommandPrefix()).output, help.output);

  WriteWav(folder / "in.wav", Sine(48000, 2, 0.25, 200));
  const ToolRun run = Render("--set Tone=0.25 --set \"Dry / Wet=50.5%\" --set \"Input=-1.5 dB\" --state-out " +
                               Quoted(folder / "state.bin") + " " + Quoted(folder / "in.wav") + " " +
                               Quoted(folder / "out.wav"),
                             locale.CommandPrefix());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The report gives the input's 0.25 s length with a point.
  EXPECT_NE(run.output.find(", 0.25 s,"), std::string::npos) << run.output;
  const std::string state = ReadText(folder / "state.bin");
  EXPECT_NE(state.find(R"({"name":"Tone","value":0.25})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Dry / Wet","value":50.5})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Input","value":-1.5})"), std::string::npos) << state;
  // A comma is no decimal sign to the tool, in any locale.
  EXPECT_EQ(Render("--set Tone=0,25 " + Quoted(folder / "in.wav") + " " + Quoted(folder / "other.wav"),
                   locale.CommandPrefix())
              .exitCode,
            1);
}

TEST_F(RenderToolTest, ValuesOutsideARangeAreRefused)
{
  WriteWav(folder / "in.wav", Sine(48000, 2, 0.2, 200));
  const ToolRun run = Render("--set Dist=1.5 " + Quoted(folder / "in.wav") + " " + Quoted(folder / "out.wav"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("\"Dist\" takes 0 to 1, not \"1.5\""), std::string::npos) << run.output;
  // Refused before any work, the render creates no output file.
  EXPECT_FALSE(fs::exists(folder / "out.wav"));
}

TEST_F(RenderToolTest, ChoicesAndSwitchesTakeTheirItemTextsAndNumbersTheirUnits)
{
  WriteWav(folder / "in.wav", Sine(48000, 2, 0.2, 200));
  const std::string files = Quoted(folder / "in.wav") + " " + Quoted(folder / "out.wav");
  // "Ultra" finds the item "Ultra " without its trailing space, "8x" is Oversampling's item 3,
  // "on" switches "Less shrill", and the units follow their numbers with or without a space.
  const std::string settings = "--set \"Mod Type=Ultra\" --set Oversampling=8x --set \"Less shrill=on\" "
                               "--set \"Dry / Wet=50%\" --set \"Input=-3 dB\" ";
  const ToolRun run = Render(settings + "--state-out " + Quoted(folder / "state.bin") + " " + files);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string state = ReadText(folder / "state.bin");
  EXPECT_NE(state.find(R"({"name":"Mod Type","value":1.0})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Oversampling","value":3.0})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Less shrill","value":1.0})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Dry / Wet","value":50.0})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"name":"Input","value":-3.0})"), std::string::npos) << state;

  // A text the plug-in does not give is refused with the ones it gives.
  const ToolRun refused = Render("--set \"Mod Type=Extreme\" " + files);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(
    refused.output.find(R"("Mod Type" takes an item number or text, 0 "Standard", 1 "Ultra ", 2 "Vaveza Zor"; not "Extreme")"),
    std::string::npos)
    << refused.output;
}

} // namespace
