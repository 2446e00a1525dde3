/*
 * Runs the built render tool through a shell with "-" as its output, and checks the audio that
 * reaches standard output and the files left in its folder. Each test starts from a fresh data
 * home holding a 0.2 s stereo sine as in.wav. Output into a pipe, a file or an appended file must
 * carry the samples a named output gets, with the header lengths filled only where noted. A closed
 * standard output or a terminal is refused before any work.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temporary_data_home.h"
#include "testing/command_run.h"
#include "tests/tools/render_tool_files.h"

namespace
{

namespace fs = std::filesystem;

using talvik::testing::Audio;
using talvik::testing::Listing;
using talvik::testing::Quoted;
using talvik::testing::ReadText;
using talvik::testing::ReadWav;
using talvik::testing::RunCommand;
using talvik::testing::Sine;
using talvik::testing::WriteWav;

// Reads a little-endian 32-bit value, as WAV headers store them, starting from the highest of the
// four bytes and shifting each lower one in below it.
uint32_t Read32(const std::string& bytes, size_t at)
{
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

class RenderToolOutputTest : public ::testing::Test
{
protected:
  RenderToolOutputTest()
  {
    fs::create_directory(files);
    WriteWav(files / "in.wav", Sine(44100, 2, 0.2, 300));
  }

  // Runs the render in its folder, after the shell text in prefix and with the
  // redirections in suffix.
  talvik::testing::CommandRun Render(const std::string& arguments, const std::string& suffix,
                                     const std::string& prefix = "")
  {
    // TALVIK_RENDER_PATH is a string literal joined to the quote before it; the tool always runs
    // with files as its working folder.
    return RunCommand("cd " + Quoted(files) + " && " + prefix + "\"" TALVIK_RENDER_PATH "\" " + arguments + " " +
                      suffix);
  }

  talvik::testing::TemporaryDataHome home;
  fs::path files = home.Path() / "render";
};

TEST_F(RenderToolOutputTest, OutputDashIsTheAudioOnStandardOutputNeverAFile)
{
  const std::string settings = "--set \"Analog Hiss=off\" ";
  ASSERT_EQ(Render(settings + "in.wav file.wav", "2>&1").exitCode, 0);
  const Audio fromFile = ReadWav(files / "file.wav");
  // 0.2 s at 44100 Hz is 8820 frames of two samples.
  ASSERT_EQ(fromFile.interleaved.size(), 2u * 8820u);

  const struct
  {
    const char* name;
    std::string suffix;
    // Lengths in the header: filled in when standard output is a file it can write
    // again, left open (all ones) on a pipe or a file opened for appending.
    bool lengthsFilled;
  } cases[] = {
    {"into a pipe", "2>report.txt | cat > out.wav", false},
    {"into a file", "2>report.txt > out.wav", true},
    {"appended to a file", "2>report.txt >> out.wav", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Removed first, so the appended case starts from nothing and holds only this render's bytes.
    fs::remove(files / "out.wav");
    const auto run = Render(settings + "in.wav -", c.suffix);
    ASSERT_EQ(run.exitCode, 0) << ReadText(files / "report.txt");
    // The report goes beside the warnings, not into the audio.
    EXPECT_NE(ReadText(files / "report.txt").find("in.wav -> standard output\n"), std::string::npos)
      << ReadText(files / "report.txt");
    const std::string bytes = ReadText(files / "out.wav");
    ASSERT_GT(bytes.size(), 44u);
    // A filled RIFF length counts every byte after the first 8, and a filled data length every
    // byte after the 44-byte header, whose two lengths sit at offsets 4 and 40.
    const uint32_t riffLength = c.lengthsFilled ? static_cast<uint32_t>(bytes.size() - 8) : 0xFFFFFFFFu;
    const uint32_t dataLength = c.lengthsFilled ? static_cast<uint32_t>(bytes.size() - 44) : 0xFFFFFFFFu;
    EXPECT_EQ(Read32(bytes, 4), riffLength);
    EXPECT_EQ(Read32(bytes, 40), dataLength);
    const Audio streamed = ReadWav(files / "out.wav");
    EXPECT_EQ(streamed.rate, 44100);
    EXPECT_EQ(streamed.channels, 2);
    EXPECT_EQ(streamed.interleaved, fromFile.interleaved);
  }
  // No partial or temporary file remains from any of the three runs.
  EXPECT_EQ(Listing(files), (std::vector<std::string>{"file.wav", "in.wav", "out.wav", "report.txt"}));

  // ./- is the way to a file of that name.
  ASSERT_EQ(Render(settings + "in.wav ./-", "2>&1").exitCode, 0);
  EXPECT_EQ(ReadWav(files / "-").interleaved, fromFile.interleaved);
}

TEST_F(RenderToolOutputTest, StandardOutputThatCannotTakeAudioIsRefusedBeforeAnyWork)
{
  // This state file must come through both refusals unchanged, and no other file may appear beside
  // it.
  std::ofstream(files / "state.bin") << "the last state";
  const struct
  {
    const char* name;
    std::string prefix;
    std::string suffix;
    const char* message;
  } cases[] = {
    {"closed", "", "2>&1 >&-", "cannot write to standard output: it is closed"},
    // script gives the render a terminal of its own.
    {"a terminal", "script -qec '", "' /dev/null", "standard output, which is a terminal here"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto run = Render("--state-out state.bin in.wav -", c.suffix, c.prefix);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_EQ(ReadText(files / "state.bin"), "the last state");
  EXPECT_EQ(Listing(files), (std::vector<std::string>{"in.wav", "state.bin"}));
}

} // namespace
