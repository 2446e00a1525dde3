/*
 * Tests ReplacingFile, through whose descriptor new bytes are written and which is expected to put
 * them in place only at Commit. The tests check that the old content stays until then, that mode
 * bits and symlinks survive, that a device is written in place, that dropping the object without
 * Commit leaves the folder as it was, and that unusable paths throw RenderFailure with the reason.
 * Each test runs in its own temporary folder, and Listing checks afterwards that no extra file
 * stayed behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/temporary_data_home.h"
#include "tools/render/render_failure.h"
#include "tools/render/replacing_file.h"

namespace
{

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  // A stream that failed to open yields no characters, so a missing file reads as an empty string.
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteText(const fs::path& path, const std::string& text)
{
  // The temporary stream is flushed and closed at the end of this statement, so the text is on
  // disk before the next line runs.
  std::ofstream(path, std::ios::binary) << text;
}

void Put(ReplacingFile& file, const std::string& text)
{
  // The write must be complete in one call. ASSERT in a void helper returns only from Put, so a
  // short write fails the test but lets the caller go on.
  ASSERT_EQ(write(file.Descriptor(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

class ReplacingFileTest : public ::testing::Test
{
protected:
  // Only the named files: no new file left behind.
  std::vector<std::string> Listing() const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives no order, so the names are sorted before being compared with a
    // fixed vector.
    std::sort(names.begin(), names.end());
    return names;
  }

  talvik::testing::TemporaryDataHome home;
  // This depends on home being declared first, because members are initialised in declaration
  // order.
  fs::path folder = home.Path();
};

TEST_F(ReplacingFileTest, CommitReplacesTheFileAndKeepsItsPermissions)
{
  WriteText(folder / "out.wav", "old");
  // A mode set on purpose, so that a kept mode can be told apart from one a new file would get.
  chmod((folder / "out.wav").c_str(), 0640);
  {
    ReplacingFile file((folder / "out.wav").string());
    Put(file, "new bytes");
    EXPECT_EQ(ReadText(folder / "out.wav"), "old") << "untouched until the commit";
    // The inner block ends right after Commit, so the object is destroyed before the results are
    // read.
    file.Commit();
  }
  EXPECT_EQ(ReadText(folder / "out.wav"), "new bytes");
  struct stat status{};
  ASSERT_EQ(stat((folder / "out.wav").c_str(), &status), 0);
  // The mask 07777 keeps the permission and setuid, setgid and sticky bits and drops the file type
  // bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.wav"});
}

TEST_F(ReplacingFileTest, WithoutACommitNothingChangesAndNothingIsLeft)
{
  WriteText(folder / "out.wav", "old");
  {
    ReplacingFile file((folder / "out.wav").string());
    Put(file, "half of it");
  }
  EXPECT_EQ(ReadText(folder / "out.wav"), "old");
  {
    // The second case uses a path that does not exist yet. Without a commit, no new.wav may
    // appear.
    ReplacingFile file((folder / "new.wav").string());
    Put(file, "half of it");
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.wav"});
}

TEST_F(ReplacingFileTest, ALinkKeepsPointingAtTheNewBytes)
{
  WriteText(folder / "target.wav", "old");
  fs::create_symlink(folder / "target.wav", folder / "link.wav");
  {
    ReplacingFile file((folder / "link.wav").string());
    Put(file, "new");
    file.Commit();
  }
  // The link itself must stay a link, while its target receives the bytes.
  EXPECT_TRUE(fs::is_symlink(folder / "link.wav"));
  EXPECT_EQ(ReadText(folder / "target.wav"), "new");
}

TEST_F(ReplacingFileTest, ADeviceIsWrittenDirectly)
{
  ReplacingFile file("/dev/null");
  Put(file, "gone");
  file.Commit();
  // The only check here is that the device is still a character device after the commit.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ReplacingFileTest, PathsThatCannotTakeTheFileAreRefusedWithTheReason)
{
  WriteText(folder / "plain", "a file, not a folder");
  fs::create_directory(folder / "sub");
  // The three cases are a missing parent folder, a parent that is a plain file, and a target that
  // is a folder. For the second case only the system error text is matched.
  const struct
  {
    fs::path path;
    std::string message;
  } cases[] = {
    {folder / "missing" / "out.wav", "cannot make a file in " + (folder / "missing").string() + ": No such file or directory"},
    {folder / "plain" / "out.wav", "Not a directory"},
    {folder / "sub", "cannot write " + (folder / "sub").string() + ": it is a folder"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.path);
    try
    {
      ReplacingFile file(c.path.string());
      // This is reached only when the constructor did not throw.
      ADD_FAILURE() << "accepted";
    }
    catch (const RenderFailure& failure)
    {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
    }
  }
  // The refused paths left nothing behind, not even a file in sub.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"plain", "sub"}));
}

} // namespace
