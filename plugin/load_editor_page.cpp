#include "plugin/talvik_quorvel.h"

#include <string>
#include <string_view>

#include "platform/iplug/page_base64.h"
#include "web/editor_page.h"

void TalvikQuorvel::LoadEditorPage()
{
  // Decoded afresh at every opening and freed after the view has copied it.
  std::string page(kEditorPageSize, '\0');
  // The stored text holds 4 characters for every 3 bytes; nothing after it is read.
  const std::string_view stored(kEditorPageBase64, (kEditorPageSize + 2) / 3 * 4);
  page.resize(iplug::DecodeBase64Into(stored, reinterpret_cast<unsigned char*>(page.data()), page.size()));
  LoadPageText(page);
}
