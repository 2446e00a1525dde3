/*
 * Checks iplug::ReadWholeFile in a fresh temporary folder made for each test. A regular file is
 * appended to the chunk only when its size fits within the byte limit. Folders, named pipes,
 * device files and missing paths are all refused without blocking, and the chunk is left empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/iplug/whole_file.h"
#include "testing/watchdog.h"

namespace
{

namespace fs = std::filesystem;
using talvik::testing::Watchdog;

class WholeFileTest : public ::testing::Test
{
protected:
  WholeFileTest()
  {
    std::string pattern = (fs::temp_directory_path() / "talvik-whole-file-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX inside the buffer itself, so on success pattern then
    // holds the name of the created folder.
    folder = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~WholeFileTest() override
  {
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
};

TEST_F(WholeFileTest, ReadsARegularFileWholeWithinTheLimit)
{
  std::ofstream(folder / "state", std::ios::binary) << "twelve bytes";
  iplug::IByteChunk chunk;
  chunk.PutBytes("<", 1);
  // The limit equals the file's 12 bytes, so the read succeeds and appends after the "<" already
  // in the chunk, giving 13 bytes.
  ASSERT_TRUE(iplug::ReadWholeFile((folder / "state").string(), 12, chunk));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.GetData()), 13), "<twelve bytes");

  iplug::IByteChunk tooSmall;
  // One byte under the file's size fails, and nothing is added to the chunk.
  EXPECT_FALSE(iplug::ReadWholeFile((folder / "state").string(), 11, tooSmall));
  EXPECT_TRUE(tooSmall.Empty());
}

TEST_F(WholeFileTest, AnythingButARegularFileIsUnreadableAndNeverWaitedOn)
{
  fs::create_directory(folder / "a folder");
  ASSERT_EQ(mkfifo((folder / "a pipe").c_str(), 0600), 0);
  // Reading a pipe that has no writer, or /dev/zero, could block or never end, so the loop runs
  // under a 30 watchdog.
  const Watchdog watchdog(30);
  for (const fs::path& path : {folder / "a folder", folder / "a pipe", fs::path("/dev/zero"), folder / "missing"})
  {
    SCOPED_TRACE(path.string());
    iplug::IByteChunk chunk;
    EXPECT_FALSE(iplug::ReadWholeFile(path.string(), 1 << 20, chunk));
    EXPECT_TRUE(chunk.Empty());
  }
}

} // namespace
