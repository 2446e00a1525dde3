#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "plugin/message_tags.h"
#include "tests/plugin/preset_folder_fixture.h"
#include "testing/base64_text.h"
#include "testing/page_calls.h"
#include "testing/page_data_call.h"

namespace talvik::testing
{

// Every parameter's default plain value.
inline constexpr ParameterValues kDefaultValues = {0, 0.5, 0.5, 0, 1, 1, 0, 0, 0, 5, 100};

// The page's calls and messages with the plug-in of a fresh data folder.
class PageTest : public PresetFolderTest
{
protected:
  // What the page sends for a request: the payload base64 in a "SAMFUI" message.
  void SendRequest(int msgTag, const std::string& payload) { plugin.HandlePageMessage(PageRequest(msgTag, payload)); }

  // The payload of a "SAMFD" call with the tag, when the line is one.
  static std::optional<std::string> MessagePayload(const std::string& line, int msgTag)
  {
    const std::optional<PageDataCall> call = ParsePageDataCall(line);
    if (!call || call->msgTag != msgTag)
      return std::nullopt;
    return BytesOfBase64(call->base64);
  }

  Lines& Calls() { return view.scripts; }
};

} // namespace talvik::testing
