/*
 * Tests a VST3 host tool by running it as a separate command on the built module and comparing the
 * lines it prints. Each test writes page messages to a file in a temporary data home, runs the
 * tool with --page-calls and optionally --page-messages, and checks the exit code and the output.
 * RunHost splits the output into lines, and Joined concatenates groups of expected lines. The
 * fixture's TemporaryDataHome holds the messages file and the plug-in folder where the preference
 * and preset files are written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/temporary_data_home.h"
#include "testing/command_run.h"
#include "testing/decimal_comma_locale.h"
#include "testing/page_calls.h"
#include "testing/page_data_call.h"

namespace
{

namespace fs = std::filesystem;
using talvik::testing::Lines;
using talvik::testing::PageRequest;

// Holds the command's exit code and its standard output split at newlines, with the newline
// characters removed.
struct ToolRun
{
  int exitCode;
  Lines lines;
};

// Runs the stand-in host on the module, its standard output line by line; standard error
// goes to the test's own.
ToolRun RunHost(const std::string& arguments)
{
  // The host and module paths are quoted so a path with spaces stays one argument, while the
  // arguments go in unquoted so a caller can append a shell redirection such as 2>/dev/null.
  const talvik::testing::CommandRun command = talvik::testing::RunCommand(
    std::string("\"") + TALVIK_VST3_HOST_PATH + "\" " + arguments + " \"" + TALVIK_VST3_MODULE_PATH + "\"");
  ToolRun run{command.exitCode, {}};
  std::istringstream text(command.output);
  // getline drops each newline, and a final newline adds no empty line.
  for (std::string line; std::getline(text, line);)
    run.lines.push_back(line);
  return run;
}

// Concatenates the groups in the given order; an empty list gives no lines.
Lines Joined(std::initializer_list<Lines> parts)
{
  Lines all;
  for (const Lines& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

class PageCallsToolTest : public ::testing::Test
{
protected:
  // Writes one message per line to messages.txt in the data home, replacing any earlier file of
  // that name, and returns its path.
  fs::path WriteMessages(const Lines& messages)
  {
    const fs::path file = home.Path() / "messages.txt";
    std::ofstream out(file);
    for (const std::string& message : messages)
      out << message << "\n";
    return file;
  }

  talvik::testing::TemporaryDataHome home;
};

TEST_F(PageCallsToolTest, PrintsThePageLoadThenWhatFollowsEachMessageAndTick)
{
  const fs::path messages = WriteMessages({
    R"({"msg":"SPVFUI","paramIdx":3,"value":0.75})",
    PageRequest(102, "Crunch"),
    PageRequest(100, "Empty"),
    PageRequest(999, R"({"dark":"2"})"),
    "not json",
  });
  const ToolRun run = RunHost("--page-calls --page-messages \"" + messages.string() + "\"");
  ASSERT_EQ(run.exitCode, 0);
  // With no messages the load alone prints 24 lines (see WithoutMessagesOnlyThePageLoadIsPrinted),
  // so 18 lines must follow these five messages.
  ASSERT_EQ(run.lines.size(), 42u);

  const Lines pageLoad(run.lines.begin(), run.lines.begin() + 22);
  EXPECT_EQ(pageLoad, Joined({talvik::testing::kParameterDescriptionCalls, talvik::testing::kDefaultValueCalls}));
  const auto record = talvik::testing::ParsePageDataCall(run.lines[22]);
  // The page-data line must parse, carry tag -2 and have a non-empty base64 payload.
  EXPECT_TRUE(record && record->msgTag == -2 && !record->base64.empty()) << run.lines[22];
  const std::string meter = "SCVFD(1, -120.000000)";
  const Lines afterLoad(run.lines.begin() + 23, run.lines.end());
  EXPECT_EQ(afterLoad, Joined({{"SAMFD(200, 5, \"W10=\")", "host: performEdit(3, 0.750000)", meter,
                                "SAMFD(200, 17, \"WyJDcnVuY2giXQ==\")", meter},
                               talvik::testing::kDefaultValueCalls,
                               {meter, meter, meter}}));
  std::ifstream preferences(home.PluginFolder() / "preferences.json");
  // The message sent the value as the string "2", but the file must hold the number 2.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(preferences), {}), R"({"dark":2})");
  EXPECT_TRUE(fs::exists(home.PluginFolder() / "Crunch.fxp"));
}

TEST_F(PageCallsToolTest, ThePagesGesturesReachTheHostBetweenThePagesCalls)
{
  const fs::path messages = WriteMessages({
    R"({"msg":"BPCFUI","paramIdx":9})",
    R"({"msg":"SPVFUI","paramIdx":9,"value":0.5})",
    R"({"msg":"EPCFUI","paramIdx":9})",
    R"({"msg":"BPCFUI","paramIdx":11})",
  });
  const ToolRun run = RunHost("--page-calls --page-messages \"" + messages.string() + "\"");
  ASSERT_EQ(run.exitCode, 0);
  // The slice below starts at index 24, so at least 24 lines are needed before it is taken.
  ASSERT_GE(run.lines.size(), 24u);
  const std::string meter = "SCVFD(1, -120.000000)";
  EXPECT_EQ(Lines(run.lines.begin() + 24, run.lines.end()),
            (Lines{"host: beginEdit(9)", meter, "host: performEdit(9, 0.500000)", meter, "host: endEdit(9)", meter, meter}));
}

TEST_F(PageCallsToolTest, InAHostThatTookADecimalCommaLocaleEveryNumberHasAPoint)
{
  // The stand-in host takes its locale from the environment at start, as desktop hosts do.
  talvik::testing::DecimalCommaLocale locale;
  // Without a decimal-comma locale on the machine the test stops here rather than passing
  // vacuously.
  ASSERT_TRUE(locale.Available());
  const fs::path messages = WriteMessages({
    R"({"msg":"SPVFUI","paramIdx":1,"value":0.25})",
    PageRequest(100, "Empty"),
  });
  const ToolRun run = RunHost("--page-calls --page-messages \"" + messages.string() + "\"");
  ASSERT_EQ(run.exitCode, 0);
  // Both slices below need index 22 to exist; index 22 is the page-data line, which the slices
  // skip.
  ASSERT_GE(run.lines.size(), 23u);
  EXPECT_EQ(Lines(run.lines.begin(), run.lines.begin() + 22),
            Joined({talvik::testing::kParameterDescriptionCalls, talvik::testing::kDefaultValueCalls}));
  const std::string meter = "SCVFD(1, -120.000000)";
  EXPECT_EQ(Lines(run.lines.begin() + 23, run.lines.end()),
            Joined({{"SAMFD(200, 5, \"W10=\")", "host: performEdit(1, 0.250000)", meter},
                    talvik::testing::kDefaultValueCalls,
                    {meter}}));
}

TEST_F(PageCallsToolTest, WithoutMessagesOnlyThePageLoadIsPrinted)
{
  const ToolRun run = RunHost("--page-calls");
  ASSERT_EQ(run.exitCode, 0);
  // The 24 load lines are the 22 call lines, the page-data line, and the SAMFD line checked below.
  ASSERT_EQ(run.lines.size(), 24u);
  EXPECT_EQ(run.lines.back(), "SAMFD(200, 5, \"W10=\")");
}

TEST_F(PageCallsToolTest, RefusesAMessagesFileItCannotReadOrWithoutPageCalls)
{
  // Exit code 1 means the messages file could not be read; the shell redirect discards the tool's
  // error text.
  EXPECT_EQ(RunHost("--page-calls --page-messages \"" + (home.Path() / "missing.txt").string() + "\" 2>/dev/null").exitCode, 1);
  const fs::path messages = WriteMessages({"{}"});
  // Exit code 2 means --page-messages was given without --page-calls.
  EXPECT_EQ(RunHost("--page-messages \"" + messages.string() + "\" 2>/dev/null").exitCode, 2);
}

} // namespace
