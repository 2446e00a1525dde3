/*
 * Checks the stored theme preference. Constructing the plug-in creates its folder under a
 * temporary data home and reads preferences.json from it. WriteDarkPreference replaces that file
 * with a compact {"dark":N} object, and ReadDarkPreference parses the file on its own. Malformed
 * content, a non-regular entry, a missing home or a removed folder all read as theme 0 and leave
 * storage as it was. Each test creates its own TemporaryDataHome, so files from one test are never
 * seen by another.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "plugin/dark_preference.h"
#include "testing/temporary_data_home.h"
#include "tests/plugin/plugin_fixture.h"
#include "testing/unknown_user.h"
#include "testing/watchdog.h"

namespace
{

namespace fs = std::filesystem;
using talvik::testing::TemporaryDataHome;
using talvik::testing::BecomeUserWithoutHome;
using talvik::testing::UnknownUserToBecome;
using talvik::testing::Watchdog;

// Bytes are written in binary with no newline translation; the temporary stream flushes and closes
// at the end of the statement, before any reader opens the file.
void WriteFile(const fs::path& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file in binary; a file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(DarkPreferenceTest, FirstConstructionMakesTheFolderAndWritesNothing)
{
  TemporaryDataHome home;
  // The folder must be absent beforehand, so the checks below show that construction itself
  // created it.
  ASSERT_FALSE(fs::exists(home.PluginFolder()));
  auto plugin = talvik::testing::MakePlugin();
  EXPECT_TRUE(fs::is_directory(home.PluginFolder()));
  // An empty folder shows that construction writes no preferences file when none exists.
  EXPECT_TRUE(fs::is_empty(home.PluginFolder()));
  EXPECT_EQ(plugin->GetUiMode(), 0);
}

TEST(DarkPreferenceTest, ReadsTheThemeOrFallsBackToAutomatic)
{
  // Numbers truncate toward zero (1.9 reads 1, -1.9 reads -1), booleans read 1 or 0, and extra
  // keys or surrounding whitespace are accepted. 4294967298 is 2^32 + 2 and reads as 2, while
  // 1e300 reads 0. Trailing text, a second value, wrong key case, a string, null, an array, an
  // object or a cut-off document all read 0.
  const struct
  {
    const char* content;
    int theme;
  } cases[] = {
    {R"({"dark":2})", 2},          {R"({"dark":1.9})", 1},       {R"({"dark":-1.9})", -1},
    {R"({"dark":true})", 1},       {R"({"dark":false})", 0},     {R"({"dark":7})", 7},
    {R"({"dark":2,"x":0})", 2},    {" {\"dark\":1}\n ", 1},       {R"({"dark":4294967298})", 2},
    {R"({"dark":"2"})", 0},        {R"({"Dark":2})", 0},         {"[2]", 0},
    {"", 0},                       {R"({"dark":2} x)", 0},       {R"({"dark":2}{})", 0},
    {R"({"dark":null})", 0},       {R"({"dark":[1]})", 0},       {R"({"dark":{}})", 0},
    {R"({"dark":1e300})", 0},      {R"({"dark":2} // note)", 0}, {"{\"dark\":", 0},
  };
  TemporaryDataHome home;
  fs::create_directories(home.PluginFolder());
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.content);
    // The same file is overwritten for each case, so every read sees only that case's content.
    WriteFile(home.PluginFolder() / "preferences.json", c.content);
    EXPECT_EQ(ReadDarkPreference(), c.theme);
    // The free reader and a fresh plug-in are both checked, so construction must parse the same
    // way.
    EXPECT_EQ(talvik::testing::MakePlugin()->GetUiMode(), c.theme);
  }
}

TEST(DarkPreferenceTest, WriteReplacesTheFileWithTheCompactObject)
{
  TemporaryDataHome home;
  auto plugin = talvik::testing::MakePlugin();
  const fs::path file = home.PluginFolder() / "preferences.json";
  // The longer old content shows that the file is truncated, not partly overwritten, and that
  // extra keys are dropped.
  WriteFile(file, R"({"dark":2,"something":"much longer than what follows"})");
  plugin->WriteDarkPreference(1);
  EXPECT_EQ(ReadFile(file), R"({"dark":1})");
  // Negative themes are written as given, not clamped.
  plugin->WriteDarkPreference(-3);
  EXPECT_EQ(ReadFile(file), R"({"dark":-3})");
  EXPECT_EQ(ReadDarkPreference(), -3);
}

TEST(DarkPreferenceTest, WriteReplacesTheFileInsteadOfRewritingIt)
{
  TemporaryDataHome home;
  auto plugin = talvik::testing::MakePlugin();
  const fs::path file = home.PluginFolder() / "preferences.json";
  WriteFile(file, R"({"dark":2})");
  // A second name for the old file sees it unchanged: the new bytes went into a new file.
  fs::create_hard_link(file, home.Path() / "earlier.json");
  plugin->WriteDarkPreference(1);
  EXPECT_EQ(ReadFile(file), R"({"dark":1})");
  EXPECT_EQ(ReadFile(home.Path() / "earlier.json"), R"({"dark":2})");
  // A single entry shows that the write left no temporary file behind in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.PluginFolder()), fs::directory_iterator()), 1);
}

TEST(DarkPreferenceTest, APreferencesEntryThatIsNoRegularFileReadsAsAutomatic)
{
  TemporaryDataHome home;
  fs::create_directories(home.PluginFolder());
  const fs::path file = home.PluginFolder() / "preferences.json";
  // The watchdog bounds the test, because opening the FIFO below for reading could block while no
  // writer is present.
  const Watchdog watchdog(30);

  // A directory stands where the file should be: reading must treat it as no preference, and the
  // write must not replace it.
  fs::create_directory(file);
  std::unique_ptr<TalvikQuorvel> plugin;
  ASSERT_NO_THROW(plugin = talvik::testing::MakePlugin());
  EXPECT_EQ(plugin->GetUiMode(), 0);
  plugin->WriteDarkPreference(2);  // fails quietly
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(home.PluginFolder()), fs::directory_iterator()), 1);

  fs::remove(file);
  // A FIFO is a second non-regular kind of entry, and reading must not hang on it.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  ASSERT_NO_THROW(plugin = talvik::testing::MakePlugin());
  EXPECT_EQ(plugin->GetUiMode(), 0);
  EXPECT_EQ(ReadDarkPreference(), 0);
}

TEST(DarkPreferenceDeathTest, WithoutAHomeThePlugInWorksAndStoresNothing)
{
  // Becoming another user needs root; without root the test is skipped.
  const std::optional<uid_t> unknown = UnknownUserToBecome();
  if (!unknown)
    GTEST_SKIP() << "needs to run as root to become an unknown user";
  // Runs in a child process because the user switch cannot be undone in this process. The child
  // reports through its exit code, and _Exit skips destructors and atexit handlers.
  EXPECT_EXIT(
    {
      BecomeUserWithoutHome(*unknown);
      auto plugin = talvik::testing::MakePlugin();
      plugin->WriteDarkPreference(2);
      plugin->ScanUserPresets();
      const bool storesNothing = plugin->GetUiMode() == 0 && !PreferencesFilePath() &&
                                 !plugin->SaveUserPreset("Clean") && !plugin->LoadUserPreset("Clean") &&
                                 plugin->GetUserPresetList().empty() && ReadDarkPreference() == 0;
      std::_Exit(storesNothing ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}

TEST(DarkPreferenceTest, RemovedFolderStoresNothingAndIsNotRecreatedByWriting)
{
  TemporaryDataHome home;
  auto plugin = talvik::testing::MakePlugin();
  // The folder is removed after construction, so the write finds no folder and must not create
  // one.
  fs::remove_all(home.PluginFolder());
  plugin->WriteDarkPreference(2);
  EXPECT_FALSE(fs::exists(home.PluginFolder()));
  // A new construction makes the folder again, and then the theme can be stored.
  auto second = talvik::testing::MakePlugin();
  EXPECT_EQ(second->GetUiMode(), 0);
  second->WriteDarkPreference(2);
  EXPECT_EQ(ReadDarkPreference(), 2);
}

TEST(DarkPreferenceTest, AnExistingEntryOfAnyKindCountsAsTheFolder)
{
  TemporaryDataHome home;
  // A regular file in the folder's place counts as existing, so construction leaves it alone.
  WriteFile(home.PluginFolder(), "not a folder");
  auto plugin = talvik::testing::MakePlugin();
  EXPECT_TRUE(fs::is_regular_file(home.PluginFolder()));
  EXPECT_EQ(plugin->GetUiMode(), 0);
  plugin->WriteDarkPreference(1);  // fails quietly
  // The file's unchanged content shows that the write did not go through it.
  EXPECT_EQ(ReadFile(home.PluginFolder()), "not a folder");
}

TEST(DarkPreferenceTest, WorksInAFolderWithNonAsciiCharacters)
{
  // The folder is created, written and read back through a path containing non-ASCII characters.
  TemporaryDataHome home("Jürgen Ødegård/データ");
  auto plugin = talvik::testing::MakePlugin();
  ASSERT_TRUE(fs::is_directory(home.PluginFolder()));
  plugin->WriteDarkPreference(2);
  EXPECT_EQ(ReadFile(home.PluginFolder() / "preferences.json"), R"({"dark":2})");
  EXPECT_EQ(talvik::testing::MakePlugin()->GetUiMode(), 2);
}

} // namespace
