/*
 * Reads the stored editor page from disk, attaches a recording view to a fresh plug-in and fires
 * the ready event twice, expecting two loads of the whole page.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/plugin/plugin_fixture.h"
#include "testing/recording_web_view.h"
#include "web/editor_page.h"

namespace
{

TEST(LoadEditorPage, EveryReadyViewGetsTheWholeStoredPageAsText)
{
  std::ifstream file(TALVIK_STORED_PAGE_FILE, std::ios::binary);
  const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(page.empty());

  auto plugin = talvik::testing::MakePlugin();
  talvik::testing::RecordingWebView view;
  plugin->AttachWebView(&view);
  plugin->HandleWebViewReady();
  plugin->HandleWebViewReady();
  ASSERT_EQ(view.loadedPages.size(), 2u);
  for (const std::string& loaded : view.loadedPages)
  {
    EXPECT_EQ(loaded.size(), kEditorPageSize);
    // Measuring up to the first zero byte as well checks that the loaded text holds no zero byte
    // before its end.
    EXPECT_EQ(std::char_traits<char>::length(loaded.c_str()), kEditorPageSize);
    EXPECT_EQ(loaded, page);
  }
}

} // namespace
