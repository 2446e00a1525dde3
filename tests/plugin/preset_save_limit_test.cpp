// Lowers the process's file-size limit, so it runs as a program of its own.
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
using talvik::testing::kAlteredValues;
using talvik::testing::PresetFolderTest;
using talvik::testing::ReadFileBytes;
using talvik::testing::SetValues;
using ::testing::ElementsAre;

class CutShortSaveTest : public PresetFolderTest, public ::testing::WithParamInterface<rlim_t>
{
};

TEST_P(CutShortSaveTest, FailsAndLeavesTheEarlierFileAsItWas)
{
  SetValues(plugin, kAlteredValues);
  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  const Bytes earlier = ReadFileBytes(PresetFile("Clean"));
  plugin.DefaultParamValues();

  {
    const FileSizeLimit limit(GetParam());
    EXPECT_FALSE(plugin.SaveUserPreset("Clean"));
    EXPECT_FALSE(plugin.SaveUserPreset("Fresh"));
  }

  EXPECT_EQ(ReadFileBytes(PresetFile("Clean")), earlier);
  EXPECT_THAT(FolderEntries(home.PluginFolder()), ElementsAre("Clean.fxp"));

  ASSERT_TRUE(plugin.SaveUserPreset("Clean"));
  EXPECT_EQ(ReadFileBytes(PresetFile("Clean")).size(), 459u);
}

// Nothing written, a part of the header, all but the last byte of the 459-byte file.
INSTANTIATE_TEST_SUITE_P(Limits, CutShortSaveTest, ::testing::Values(rlim_t{0}, rlim_t{100}, rlim_t{458}));

} // namespace
