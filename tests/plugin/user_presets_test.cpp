/*
 * Tests the user preset folder: which entries ScanUserPresets lists and in what order, how
 * UserPresetPath turns a name into a path or refuses it, and how SaveUserPreset and LoadUserPreset
 * behave around that folder. Each test gets a fresh temporary data home from PresetFolderTest and
 * inspects the files on disk directly. The save tests check that overwriting leaves one file in
 * place, that a missing folder is made again only by a scan, that an existing file keeps its
 * permissions, and that a concurrent reader only ever finds a whole file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/preset_folder_fixture.h"

namespace
{

using talvik::testing::Bytes;
using talvik::testing::FolderEntries;
using talvik::testing::kAlteredValues;
using talvik::testing::ParameterValues;
using talvik::testing::PresetFolderTest;
using talvik::testing::ReadFileBytes;
using talvik::testing::RecordingPlugin;
using talvik::testing::SetValues;
using talvik::testing::ValuesOf;
using talvik::testing::WriteFileBytes;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The folder's entry names in the order the system lists them.
std::vector<std::string> ListingOrder(const std::filesystem::path& folder)
{
  // Reads entries in the order readdir returns them, including "." and "..", which the callers
  // filter out.
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  while (const dirent* entry = readdir(listing))
    names.emplace_back(entry->d_name);
  closedir(listing);
  return names;
}

using UserPresetListTest = PresetFolderTest;

TEST_F(UserPresetListTest, NamesEndingExactlyInTheExtensionAreListedInListingOrder)
{
  // The match is by exact, case-sensitive suffix: "B.FXP", "C.fxp.bak" and "x.fxpx" are left out,
  // and ".fxp" gives an empty name.
  for (const char* name : {"A.fxp", "B.FXP", "C.fxp.bak", "x.fxpx", ".fxp"})
    WriteFileBytes(home.PluginFolder() / name, Bytes{1, 2, 3});
  // A directory with the extension is still listed, because the name alone decides.
  std::filesystem::create_directory(home.PluginFolder() / "D.fxp");

  plugin.ScanUserPresets();

  EXPECT_THAT(plugin.GetUserPresetList(), UnorderedElementsAre("A", "D", ""));
  std::vector<std::string> inListingOrder;
  for (const std::string& entry : ListingOrder(home.PluginFolder()))
  {
    if (entry == "A.fxp" || entry == "D.fxp" || entry == ".fxp")
      inListingOrder.push_back(entry.substr(0, entry.size() - 4));
  }
  // The list is not sorted; it follows the order the system lists the folder in.
  EXPECT_EQ(plugin.GetUserPresetList(), inListingOrder);
}

TEST_F(UserPresetListTest, EntriesAreJudgedByNameAlone)
{
  // A link to a file that does not exist is still listed, because the target is never checked.
  std::filesystem::create_symlink(home.Path() / "nowhere", home.PluginFolder() / "Gone.fxp");
  plugin.ScanUserPresets();
  EXPECT_THAT(plugin.GetUserPresetList(), ElementsAre("Gone"));
}

TEST_F(UserPresetListTest, FolderThatCannotBeListedGivesAnEmptyList)
{
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  plugin.ScanUserPresets();
  ASSERT_THAT(plugin.GetUserPresetList(), ElementsAre("Clean"));

  std::filesystem::remove_all(home.PluginFolder());
  // Replaces the folder with a plain file of the same name, so listing it fails. The scan must
  // clear the earlier list rather than keep "Clean".
  WriteFileBytes(home.PluginFolder(), Bytes{});
  plugin.ScanUserPresets();
  EXPECT_TRUE(plugin.GetUserPresetList().empty());
}

TEST_F(UserPresetListTest, PathIsTheNameWithTheExtensionInsideTheFolder)
{
  const std::string folder = home.PluginFolder().string();
  // An empty name and ".." both stay inside the folder once the extension is added. Names with
  // either slash or a zero byte get no path.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
    {"Clean", folder + "/Clean.fxp"},
    {"", folder + "/.fxp"},
    {"..", folder + "/...fxp"},
    {"Dist 11 \xC3\xA9t\xC3\xA9", folder + "/Dist 11 \xC3\xA9t\xC3\xA9.fxp"},
    {"../x", std::nullopt},
    {"a/b", std::nullopt},
    {"a\\b", std::nullopt},
    {std::string("x\0y", 3), std::nullopt},
  };
  for (const auto& [name, path] : cases)
    EXPECT_EQ(plugin.UserPresetPath(name), path) << name;
}

TEST_F(UserPresetListTest, RefusedNamesWriteAndReadNothing)
{
  // Where each refused name would lead, a good file waits to be wrongly read.
  RecordingPlugin source;
  SetValues(source, kAlteredValues);
  std::filesystem::create_directory(home.PluginFolder() / "a");
  // Each file sits where one refused name would land if it were joined to the folder as written,
  // so a save would overwrite it or a load would read it.
  for (const auto& reachable : {home.Path() / "x.fxp", home.PluginFolder() / "a" / "b.fxp",
                                home.PluginFolder() / "a\\b.fxp"})
    ASSERT_TRUE(source.SavePresetFile(reachable.c_str()));
  plugin.ScanUserPresets();
  const std::vector<std::string> listed = plugin.GetUserPresetList();
  const Bytes before = ReadFileBytes(home.Path() / "x.fxp");

  for (const std::string name : {"../x", "a/b", "a\\b"})
  {
    SCOPED_TRACE(name);
    EXPECT_FALSE(plugin.SaveUserPreset(name));
    EXPECT_FALSE(plugin.LoadUserPreset(name));
    plugin.ScanUserPresets();
    EXPECT_EQ(plugin.GetUserPresetList(), listed);
  }
  // The home holds only the plug-in folder and x.fxp, so none of the saves created anything.
  EXPECT_THAT(FolderEntries(home.Path()), UnorderedElementsAre("TalvikQuorvel", "x.fxp"));
  EXPECT_THAT(FolderEntries(home.PluginFolder()), UnorderedElementsAre("a", "a\\b.fxp"));
  EXPECT_THAT(FolderEntries(home.PluginFolder() / "a"), ElementsAre("b.fxp"));
  EXPECT_EQ(ReadFileBytes(home.Path() / "x.fxp"), before);
  // No failed load reached the parameter hooks or sent a script to the view.
  EXPECT_TRUE(plugin.calls.empty());
  EXPECT_TRUE(view.scripts.empty());
}

using UserPresetSaveTest = PresetFolderTest;

TEST_F(UserPresetSaveTest, SavingTwiceLeavesOneFileWithTheLaterState)
{
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  SetValues(plugin, kAlteredValues);
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));

  // Only the one file is left, with no extra entry from the save.
  EXPECT_THAT(FolderEntries(home.PluginFolder()), ElementsAre("Clean.fxp"));
  plugin.ScanUserPresets();
  EXPECT_THAT(plugin.GetUserPresetList(), ElementsAre("Clean"));
  RecordingPlugin reader;
  ASSERT_TRUE(reader.LoadUserPreset("Clean"));
  EXPECT_EQ(ValuesOf(reader), kAlteredValues);
}

TEST_F(UserPresetSaveTest, DeletedFolderIsMadeAgainByTheNextScanNotByTheSave)
{
  std::filesystem::remove_all(home.PluginFolder());

  // A save does not create the folder; it fails and leaves the folder missing.
  EXPECT_FALSE(plugin.SaveUserPreset("Clean"));
  EXPECT_FALSE(std::filesystem::exists(home.PluginFolder()));

  plugin.ScanUserPresets();
  EXPECT_TRUE(std::filesystem::is_directory(home.PluginFolder()));
  EXPECT_TRUE(plugin.GetUserPresetList().empty());

  EXPECT_TRUE(plugin.SaveUserPreset("Clean"));
  plugin.ScanUserPresets();
  EXPECT_THAT(plugin.GetUserPresetList(), ElementsAre("Clean"));
}

TEST_F(UserPresetSaveTest, SaveOntoAFolderFailsAndLeavesNothingBehind)
{
  std::filesystem::create_directory(PresetFile("Dir"));
  WriteFileBytes(PresetFile("Dir") / "inside", Bytes{7});

  EXPECT_FALSE(plugin.SaveUserPreset("Dir"));
  EXPECT_THAT(FolderEntries(home.PluginFolder()), ElementsAre("Dir.fxp"));
  EXPECT_EQ(ReadFileBytes(PresetFile("Dir") / "inside"), Bytes{7});
}

TEST_F(UserPresetSaveTest, NewFileTakesTheDefaultPermissionsAndAnOldFileKeepsItsOwn)
{
  // With a umask of 022, a new file gets owner read and write plus read for group and others.
  const mode_t previousMask = umask(022);
  ASSERT_TRUE(plugin.SaveUserPreset("New"));
  ASSERT_TRUE(plugin.SaveUserPreset("Old"));
  // Narrows the permissions to owner only, so the second save onto the file shows whether they are
  // kept.
  std::filesystem::permissions(PresetFile("Old"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(plugin.SaveUserPreset("Old"));
  umask(previousMask);

  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(PresetFile("New")).permissions(),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  EXPECT_EQ(std::filesystem::status(PresetFile("Old")).permissions(), perms::owner_read | perms::owner_write);
}

// Two instances saving under one name while a third loads it: the reader always finds
// one whole file, never a mix or a cut one.
TEST_F(UserPresetSaveTest, ConcurrentSavesNeverShowAPartFile)
{
  const ParameterValues otherValues = {7.5, 0.75, 0.125, 1, 1, 1, 1, 0, 0, 4, 12.5};
  RecordingPlugin first;
  RecordingPlugin second;
  RecordingPlugin reader;
  SetValues(first, kAlteredValues);
  SetValues(second, otherValues);
  ASSERT_TRUE(first.SaveUserPreset("Shared"));

  constexpr int kRounds = 50;
  // Both writers save under one name, each holding different values, while this thread loads that
  // name.
  std::thread firstWriter([&] {
    for (int i = 0; i < kRounds; ++i)
      EXPECT_TRUE(first.SaveUserPreset("Shared"));
  });
  std::thread secondWriter([&] {
    for (int i = 0; i < kRounds; ++i)
      EXPECT_TRUE(second.SaveUserPreset("Shared"));
  });
  for (int i = 0; i < kRounds; ++i)
  {
    const bool loaded = reader.LoadUserPreset("Shared");
    const ParameterValues values = ValuesOf(reader);
    // A load counts only if it yields exactly one writer's values; any mix or cut file fails this
    // check.
    const bool whole = values == kAlteredValues || values == otherValues;
    EXPECT_TRUE(loaded && whole) << "round " << i;
    // Stops at the first bad round, so a single failure is reported once rather than for every
    // round after it.
    if (!loaded || !whole)
      break;
  }
  firstWriter.join();
  secondWriter.join();

  // After both writers finish, only the preset file remains in the folder.
  EXPECT_THAT(FolderEntries(home.PluginFolder()), ElementsAre("Shared.fxp"));
}

} // namespace
