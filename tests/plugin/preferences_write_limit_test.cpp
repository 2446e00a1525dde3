// Lowers the process's file-size limit, so it runs in a program of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/plugin/preset_folder_fixture.h"
#include "testing/file_size_limit.h"

namespace
{

using talvik::testing::Bytes;
using talvik::testing::FileSizeLimit;
using talvik::testing::FolderEntries;
using talvik::testing::PresetFolderTest;
using talvik::testing::ReadFileBytes;
using ::testing::ElementsAre;

using PreferencesWriteLimitTest = PresetFolderTest;

TEST_F(PreferencesWriteLimitTest, AFailedWriteLeavesTheEarlierFileAsItWas)
{
  plugin.WriteDarkPreference(2);
  const auto file = home.PluginFolder() / "preferences.json";
  ASSERT_EQ(ReadFileBytes(file), Bytes({'{', '"', 'd', 'a', 'r', 'k', '"', ':', '2', '}'}));

  // Nothing written, and all but the last byte of {"dark":1}.
  for (rlim_t limit : {rlim_t{0}, rlim_t{9}})
  {
    SCOPED_TRACE(limit);
    {
      const FileSizeLimit lowered(limit);
      plugin.WriteDarkPreference(1);
    }
    EXPECT_EQ(ReadFileBytes(file), Bytes({'{', '"', 'd', 'a', 'r', 'k', '"', ':', '2', '}'}));
    EXPECT_THAT(FolderEntries(home.PluginFolder()), ElementsAre("preferences.json"));
  }

  plugin.WriteDarkPreference(1);
  EXPECT_EQ(ReadFileBytes(file), Bytes({'{', '"', 'd', 'a', 'r', 'k', '"', ':', '1', '}'}));
}

} // namespace
