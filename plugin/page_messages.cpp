// The page's requests: factory and user presets, saving, the theme and the window size.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/message_tags.h"
#include "plugin/page_json.h"
#include "plugin/talvik_quorvel.h"

namespace
{

// The payload's text: up to the first zero byte, never beyond the data size, since a
// payload without padding has no zero after it.
std::string PayloadText(int dataSize, const void* data)
{
  if (dataSize <= 0 || !data)
    return {};
  const auto* bytes = static_cast<const char*>(data);
  const void* zero = std::memchr(bytes, 0, static_cast<size_t>(dataSize));
  return std::string(bytes, zero ? static_cast<const char*>(zero) : bytes + dataSize);
}

// A window size member as a 32-bit integer: a fractional number truncated toward zero,
// true and false as 1 and 0; nothing for a text, a missing member or a number no int holds.
std::optional<int> SizeMember(const nlohmann::json& size, const char* key)
{
  const auto member = size.find(key);
  if (member == size.end())
    return std::nullopt;
  if (member->is_boolean())
    return member->get<bool>() ? 1 : 0;
  if (!member->is_number())
    return std::nullopt;
  const double value = std::trunc(member->get<double>());
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
    return std::nullopt;
  return static_cast<int>(value);
}

} // namespace

bool TalvikQuorvel::HandleEditorMessage(int msgTag, int, int dataSize, const void* data)
{
  const std::string text = PayloadText(dataSize, data);
  switch (msgTag)
  {
  case kMsgTagLoadFactoryPreset:
    // "Empty" always means the defaults, whatever state the slot holds by now.
    if (text == "Empty")
    {
      DefaultParamValues();
      NotifyAllParametersChanged(iplug::EParamSource::kPresetRecall);
      InformHostOfPresetChange();
      RefreshPageParameters();
    }
    else
    {
      RecallPresetByName(text.c_str());
    }
    break;
  case kMsgTagLoadUserPreset:
    LoadUserPreset(text);
    break;
  case kMsgTagSaveUserPreset:
  {
    // The list goes back whatever the save gave, so the page's list is always the folder's.
    SaveUserPreset(text);
    ScanUserPresets();
    const std::string list = UserPresetListJson();
    SendMessageToPage(kMsgTagUserPresets, static_cast<int>(list.size()), list.data());
    break;
  }
  case kMsgTagPreferences:
  {
    const nlohmann::json preferences = nlohmann::json::parse(text, nullptr, false);
    if (!preferences.is_object())
      break;
    const auto dark = preferences.find("dark");
    if (dark == preferences.end() || !dark->is_string())
      break;
    // As atoi reads it, without a range check of the theme; "x" gives 0. Digits beyond
    // what an int holds end at its limit.
    const long value = std::strtol(dark->get_ref<const std::string&>().c_str(), nullptr, 10);
    uiMode = static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    WriteDarkPreference(uiMode);
    break;
  }
  case kMsgTagResize:
  {
    const nlohmann::json size = nlohmann::json::parse(text, nullptr, false);
    if (!size.is_object())
      break;
    const std::optional<int> width = SizeMember(size, "x");
    const std::optional<int> height = SizeMember(size, "y");
    // The framework holds the size within the editor's limits; a size without pixels asks
    // for nothing.
    if (width && height && *width > 0 && *height > 0)
      ResizeEditorFromPage(*width, *height);
    break;
  }
  default:
    break;
  }
  return true;
}
