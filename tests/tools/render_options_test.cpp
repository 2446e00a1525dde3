/*
 * Checks ParseRenderOptions, which turns the render tool's arguments into RenderOptions or a
 * message string. The tests cover every option, options mixed in among the two file names,
 * refusals whose messages name the problem, "--" ending the options, and --help standing alone
 * without files.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tools/render/render_options.h"

namespace
{

TEST(RenderOptionsTest, ReadsEveryOption)
{
  // Options come before, between and after the two file names; each --set pair is split at "=" and
  // kept in the order given.
  const auto parsed = ParseRenderOptions({"--set", "Dist=0.8", "--block", "64", "--sample-size", "64", "in.wav",
                                          "--no-compensation",
                                          "--set", "Dry / Wet=50", "--preset", "p.fxp", "--state-in", "a",
                                          "--state-out", "b", "out.wav"});
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed)) << std::get<std::string>(parsed);
  const RenderOptions& options = std::get<RenderOptions>(parsed);
  EXPECT_EQ(options.inputPath, "in.wav");
  EXPECT_EQ(options.outputPath, "out.wav");
  EXPECT_EQ(options.blockSize, 64);
  EXPECT_EQ(options.sampleSize, 64);
  EXPECT_FALSE(options.compensateLatency);
  ASSERT_EQ(options.settings.size(), 2u);
  EXPECT_EQ(options.settings[1].first, "Dry / Wet");
  EXPECT_EQ(options.settings[1].second, "50");
  EXPECT_EQ(options.presetPath, "p.fxp");
  EXPECT_EQ(options.stateInPath, "a");
  EXPECT_EQ(options.stateOutPath, "b");
  // Without --sample-size, samples are 32 bits wide.
  EXPECT_EQ(std::get<RenderOptions>(ParseRenderOptions({"a", "b"})).sampleSize, 32);
}

TEST(RenderOptionsTest, BadCommandLinesSayWhat)
{
  // Each message need only appear somewhere in the refusal. A block size that is not a whole
  // number, or is as large as 70000, is refused, and "--" never counts as a file name, so it
  // cannot make up a missing INPUT or OUTPUT.
  const struct
  {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
    {{"in.wav"}, "one INPUT and one OUTPUT"},
    {{"a", "b", "c"}, "one INPUT and one OUTPUT"},
    {{"--block", "x", "a", "b"}, "--block"},
    {{"--block", "70000", "a", "b"}, "--block"},
    {{"--block", "12x", "a", "b"}, "--block"},
    {{"a", "b", "--set"}, "needs a value"},
    {{"--set", "Dist", "a", "b"}, "NAME=VALUE"},
    {{"--fast", "a", "b"}, "unknown option --fast"},
    {{"--sample-size", "16", "a", "b"}, "--sample-size takes 32 or 64"},
    {{"--", "a", "b", "c"}, "one INPUT and one OUTPUT"},
    {{"a", "--"}, "one INPUT and one OUTPUT"},
    {{"--state-out", "-", "a", "b"}, "--state-out writes a file, not standard output"},
  };
  for (const auto& c : cases)
  {
    const auto parsed = ParseRenderOptions(c.arguments);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_NE(std::get<std::string>(parsed).find(c.message), std::string::npos) << std::get<std::string>(parsed);
  }
}

TEST(RenderOptionsTest, DoubleDashEndsTheOptions)
{
  // A --block before "--" still applies; after it, "--help" and "-" are just the two file names.
  const auto parsed = ParseRenderOptions({"--block", "64", "--", "--help", "-"});
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed)) << std::get<std::string>(parsed);
  const RenderOptions& options = std::get<RenderOptions>(parsed);
  EXPECT_FALSE(options.helpWanted);
  EXPECT_EQ(options.blockSize, 64);
  EXPECT_EQ(options.inputPath, "--help");
  EXPECT_EQ(options.outputPath, "-");
}

TEST(RenderOptionsTest, HelpNeedsNoFiles)
{
  // --help is taken without an INPUT or OUTPUT.
  const auto parsed = ParseRenderOptions({"--block", "64", "--help"});
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed)) << std::get<std::string>(parsed);
  EXPECT_TRUE(std::get<RenderOptions>(parsed).helpWanted);
}

} // namespace
