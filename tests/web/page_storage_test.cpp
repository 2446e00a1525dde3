/*
 * Checks that the compiled-in base64 page decodes back to the page file byte for byte. It also
 * checks that the decoder stops at its capacity or at the first byte outside the alphabet. Finally
 * it runs the page-storing tool through the shell on generated pages: the tool must write whole,
 * padded, single-line text plus the size, or fail and write nothing.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/temporary_data_home.h"
#include "web/editor_page.h"
#include "platform/iplug/page_base64.h"

namespace
{

// Reads raw bytes; a file that cannot be opened reads as empty.
std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Trims a zero-filled buffer of capacity bytes to the count DecodeBase64Into reports as written.
std::string Decode(const std::string& text, std::size_t capacity)
{
  std::string bytes(capacity, '\0');
  bytes.resize(iplug::DecodeBase64Into(text, reinterpret_cast<unsigned char*>(bytes.data()), capacity));
  return bytes;
}

TEST(StoredPage, DecodesToThePageFileByteForByte)
{
  const std::string page = ReadFile(TALVIK_STORED_PAGE_FILE);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(kEditorPageSize, page.size());
  // Every started group of three bytes takes four characters, so 3001 bytes give (3001 + 2) / 3 *
  // 4 = 4004.
  EXPECT_EQ(std::strlen(kEditorPageBase64), (page.size() + 2) / 3 * 4);
  EXPECT_EQ(Decode(kEditorPageBase64, kEditorPageSize), page);
  // The first characters alone decode to the document type line.
  const std::string firstLine = page.substr(0, page.find('\n') + 1);
  // Without a newline, npos + 1 wraps to 0 and the line is empty; this assertion stops that case.
  ASSERT_GT(firstLine.size(), 1u);
  EXPECT_EQ(firstLine.rfind("<!", 0), 0u) << firstLine;
  // Takes just enough characters to cover the first line; the capacity then cuts off the decoded
  // bytes that belong to the next line.
  const std::string start(kEditorPageBase64, (firstLine.size() + 2) / 3 * 4);
  EXPECT_EQ(Decode(start, firstLine.size()), firstLine);
}

TEST(Base64Page, DecoderStopsAtTheFirstByteOutsideTheAlphabetOrWhenFull)
{
  // The guard bytes after the capacity stay untouched.
  std::vector<unsigned char> buffer(8, 0xEE);
  EXPECT_EQ(iplug::DecodeBase64Into("YWJjZGVm", buffer.data(), 4), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "abcd");
  EXPECT_EQ(buffer[4], 0xEE);

  EXPECT_EQ(Decode("YW=JjZGVm", 6), "a");
  EXPECT_EQ(Decode("YWJj\nZGVm", 6), "abc");
  EXPECT_EQ(Decode("RW1wdHk=", 6), "Empty");
}

// Runs the build step on a page and gives the generated source.
std::string StorePage(const std::filesystem::path& page, const std::filesystem::path& output, int& exitStatus)
{
  const std::string command = std::string("'") + TALVIK_STORE_PAGE_TOOL + "' '" + page.string() + "' '" +
                              output.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // A tool killed by a signal reports -1 rather than an exit code.
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ReadFile(output);
}

std::string StoredText(const std::string& source)
{
  const std::string start = "kEditorPageBase64[] = \"";
  const auto begin = source.find(start);
  const auto end = source.find("\";", begin);
  if (begin == std::string::npos || end == std::string::npos)
    return {};
  return source.substr(begin + start.size(), end - begin - start.size());
}

TEST(StorePageStep, PagesOfEverySizeAreStoredWholeWithPaddingWhereNeeded)
{
  const talvik::testing::TemporaryDataHome folder;
  const struct
  {
    std::size_t size;
    std::size_t padding;
  } cases[] = {{3000, 0}, {3001, 2}, {3002, 1}};
  for (const auto& c : cases)
  {
    std::string page = "<!DOCTYPE html>\n";
    // Fills past c.size, then cuts to c.size - 1 and appends a newline, so each page is exactly
    // c.size bytes and ends with a newline.
    for (std::size_t i = 0; page.size() < c.size; ++i)
      page += static_cast<char>('a' + i % 26);
    page.resize(c.size - 1);
    page += '\n';
    const auto pageFile = folder.Path() / "page.html";
    std::ofstream(pageFile, std::ios::binary) << page;

    int exitStatus = -1;
    const std::string source = StorePage(pageFile, folder.Path() / "page_data.cpp", exitStatus);
    ASSERT_EQ(exitStatus, 0);
    const std::string text = StoredText(source);
    EXPECT_EQ(text.size(), (c.size + 2) / 3 * 4);
    // The distance from the last non-'=' character to the end is padding + 1: 3001 bytes end in
    // two '=', and 4004 - 4001 = 3.
    EXPECT_EQ(text.size() - text.find_last_not_of('='), c.padding + 1) << c.size;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Decode(text, c.size), page) << c.size;
    EXPECT_NE(source.find("kEditorPageSize = " + std::to_string(c.size) + ";"), std::string::npos);
  }
}

TEST(StorePageStep, AMissingPageFailsAndWritesNothing)
{
  const talvik::testing::TemporaryDataHome folder;
  int exitStatus = 0;
  StorePage(folder.Path() / "missing.html", folder.Path() / "page_data.cpp", exitStatus);
  EXPECT_NE(exitStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "page_data.cpp"));
}

} // namespace
