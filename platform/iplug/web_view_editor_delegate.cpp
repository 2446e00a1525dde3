/*
 * Drives the page in the embedded browser view. Plug-in events become call texts evaluated in the
 * page, and the page's JSON messages are parsed and sent on to the plug-in's hooks. After each
 * page load, every parameter's description goes out as an SCMFD message tagged
 * kMsgTagParameterInfo, and then HandleEditorOpened runs. Other threads only push into lock-free
 * rings, and the user-interface timer's tick empties them onto the page. The event handlers catch
 * every exception.
 */
#include "platform/iplug/web_view_editor_delegate.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/iplug/number_text.h"
#include "platform/iplug/page_base64.h"
#include "platform/iplug/page_normalized_value.h"

namespace iplug
{
namespace
{

using Json = nlohmann::json;

// printf-style text of any length; for integers and texts only, since "%f" would follow
// the host's locale.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The length is measured first on a copy of the arguments, because a va_list cannot be read twice.
// The buffer has room for the terminating zero that vsnprintf writes, and that zero is then
// popped. A formatting error or an empty result gives an empty text.
std::string Formatted(const char* format, ...)
{
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text;
  if (length > 0)
  {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.pop_back();
  }
  va_end(arguments);
  return text;
}

// A number as "%f" prints it in the "C" locale, whatever locale the host took.
std::string PageNumber(double value)
{
  return FixedNumberText(value, 6);
}

// One piece of a parameter description, cut at the piece length as the page's own
// framework cuts it.
void AppendPiece(std::string& description, const std::string& piece)
{
  // With a piece length of 8192, each piece keeps at most 8191 bytes.
  description.append(piece, 0, WebViewEditorDelegate::kMaxDescriptionPieceLength - 1);
}

const char* TypeName(IParam::EParamType type)
{
  switch (type)
  {
  case IParam::kTypeBool:
    return "bool";
  case IParam::kTypeInt:
    return "int";
  case IParam::kTypeEnum:
    return "enum";
  case IParam::kTypeDouble:
    return "float";
  default:
    // Any other type gets no "type" member in the description.
    return nullptr;
  }
}

// The label beside a value: none when the value's display text says it all.
const std::string& DescriptionLabel(const IParam& param)
{
  // This is a static because a reference is returned.
  static const std::string kNone;
  // The value is truncated before comparing, so 2.7 matches the display text at 2. An empty
  // display text does not count.
  const double current = std::trunc(param.Value());
  for (int i = 0; i < param.NumDisplayTexts(); ++i)
  {
    const auto& [value, text] = param.DisplayTextAt(i);
    if (value == current && !text.empty())
      return kNone;
  }
  return param.GetLabel();
}

// A member that is a number (true and false count as 1 and 0), as a double.
std::optional<double> NumberMember(const Json& message, const char* key)
{
  const auto member = message.find(key);
  if (member == message.end())
    return std::nullopt;
  // Booleans are checked first. Strings, null, arrays and objects give nothing.
  if (member->is_boolean())
    return member->get<bool>() ? 1.0 : 0.0;
  if (member->is_number_integer())
    return static_cast<double>(member->get<int64_t>());
  if (member->is_number_unsigned())
    return static_cast<double>(member->get<uint64_t>());
  if (member->is_number_float())
    return member->get<double>();
  return std::nullopt;
}

// A number member truncated toward zero; one beyond the range of int is refused rather
// than wrapped, since it can name no parameter or tag.
std::optional<int> IntegerMember(const Json& message, const char* key)
{
  const std::optional<double> number = NumberMember(message, key);
  if (!number || !std::isfinite(*number))
    return std::nullopt;
  const double truncated = std::trunc(*number);
  // 3.9 gives 3 and -2.5 gives -2, while 3e10 is refused.
  if (truncated < std::numeric_limits<int>::min() || truncated > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(truncated);
}

// A number member cut to its low 8 bits after truncation.
std::optional<uint8_t> ByteMember(const Json& message, const char* key)
{
  const std::optional<double> number = NumberMember(message, key);
  if (!number || !std::isfinite(*number))
    return std::nullopt;
  // fmod keeps the sign, so -1 stays -1, and its low 8 bits give 0xFF. 300 gives 44.
  const double lowBits = std::fmod(std::trunc(*number), 256.0);
  return static_cast<uint8_t>(static_cast<int>(lowBits) & 0xFF);
}

} // namespace

void WebViewEditorDelegate::HandleWebViewReady()
{
  try
  {
    // An empty callback does nothing, and a throw from it is swallowed.
    if (EditorInitCallback)
      EditorInitCallback();
  }
  catch (...)
  {
    // The window stays empty; the host never sees the failure.
  }
}

void WebViewEditorDelegate::LoadPageText(const std::string& html)
{
  if (mWebView)
    mWebView->LoadPageText(html);
}

// The base hook handles nothing and reports false.
bool WebViewEditorDelegate::HandleEditorMessage(int, int, int, const void*)
{
  return false;
}

void WebViewEditorDelegate::EvaluateOnPage(const std::string& script)
{
  // A call cut at the length limit would be a broken script; it is left out whole.
  if (script.size() > kMaxCallLength)
    return;
  // Every caller checks PageTakesCalls first, so mWebView is set here.
  mWebView->EvaluateJavaScript(script);
}

bool WebViewEditorDelegate::PageTakesCalls() const
{
  // Anything sent while a page loads is lost, not queued.
  return mWebView && !mWebView->IsLoadingPage();
}

void WebViewEditorDelegate::SendParameterValueToPage(int paramIdx, double value, bool normalized)
{
  // Indexes outside the table are dropped without notice.
  if (!PageTakesCalls() || paramIdx < 0 || paramIdx >= NParams())
    return;
  const double pageValue = normalized ? value : PageNormalizedValue(*GetParam(paramIdx), value);
  EvaluateOnPage(Formatted("SPVFD(%i, ", paramIdx) + PageNumber(pageValue) + ")");
}

void WebViewEditorDelegate::SendControlValueToPage(int ctrlTag, double value)
{
  if (!PageTakesCalls())
    return;
  EvaluateOnPage(Formatted("SCVFD(%i, ", ctrlTag) + PageNumber(value) + ")");
}

void WebViewEditorDelegate::SendControlMessageToPage(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  if (!PageTakesCalls())
    return;
  // A null pointer or a size of 0 or less sends an empty payload.
  const size_t size = dataSize > 0 && data ? static_cast<size_t>(dataSize) : 0;
  EvaluateOnPage(Formatted("SCMFD(%i, %i, %i, \"", ctrlTag, msgTag, static_cast<int>(Base64BufferSize(size))) +
                 EncodeBase64(data, size) + "\")");
}

void WebViewEditorDelegate::SendMessageToPage(int msgTag, int dataSize, const void* data)
{
  if (!PageTakesCalls())
    return;
  const size_t size = dataSize > 0 && data ? static_cast<size_t>(dataSize) : 0;
  EvaluateOnPage(Formatted("SAMFD(%i, %lu, \"", msgTag, static_cast<unsigned long>(Base64BufferSize(size))) +
                 EncodeBase64(data, size) + "\")");
}

void WebViewEditorDelegate::SendMidiMessageToPage(const IMidiMsg& msg)
{
  if (!PageTakesCalls())
    return;
  // The three bytes go as decimal integers.
  EvaluateOnPage(Formatted("SMMFD(%i, %i, %i)", msg.status, msg.data1, msg.data2));
}

void WebViewEditorDelegate::RefreshPageParameters()
{
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueToPage(i, PageNormalizedValue(*GetParam(i), GetParam(i)->Value()), true);
}

std::string WebViewEditorDelegate::WriteParameterJson(int paramIdx) const
{
  const IParam& param = *GetParam(paramIdx);
  std::string description = "{";
  AppendPiece(description, Formatted("\"id\":%i, ", paramIdx));
  AppendPiece(description, Formatted("\"name\":\"%s\", ", param.GetName().c_str()));
  if (const char* type = TypeName(param.Type()))
    AppendPiece(description, Formatted("\"type\":\"%s\", ", type));
  AppendPiece(description, "\"min\":" + PageNumber(param.GetMin()) + ", ");
  AppendPiece(description, "\"max\":" + PageNumber(param.GetMax()) + ", ");
  AppendPiece(description, "\"default\":" + PageNumber(param.GetDefault()) + ", ");
  AppendPiece(description, "\"step\":" + PageNumber(param.GetStep()) + ", ");
  AppendPiece(description, "\"rate\":\"control\",");
  AppendPiece(description, Formatted("\"displayType\":%i,", param.DisplayType()));
  // The label is empty when a display text covers the current value.
  AppendPiece(description, Formatted("\"label\":\"%s\"", DescriptionLabel(param).c_str()));
  description += "}";
  return description;
}

void WebViewEditorDelegate::HandlePageLoaded()
{
  try
  {
    // Descriptions go out in index order, with the index as control tag. A throw stops the loop,
    // and HandleEditorOpened then does not run.
    for (int i = 0; i < NParams(); ++i)
    {
      const std::string description = WriteParameterJson(i);
      SendControlMessageToPage(i, kMsgTagParameterInfo, static_cast<int>(description.size()), description.data());
    }
    HandleEditorOpened();
  }
  catch (...)
  {
    // The page stays as it is until its next load.
  }
}

void WebViewEditorDelegate::HandlePageMessage(std::string_view json)
{
  try
  {
    HandlePageMessageText(json);
  }
  catch (...)
  {
    // Whatever a page message leads to, the plug-in goes on working.
  }
  // This runs after every message, including one that threw or was ignored.
  PageMessageHandled();
}

void WebViewEditorDelegate::HandlePageMessageText(std::string_view json)
{
  // The text is parsed without exceptions, so malformed text gives a discarded value. That value
  // is not an object and is ignored.
  const Json message = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (!message.is_object())
    return;
  const auto kindMember = message.find("msg");
  if (kindMember == message.end() || !kindMember->is_string())
    return;
  const std::string& kind = kindMember->get_ref<const std::string&>();

  if (kind == "SPVFUI")
  {
    const std::optional<int> paramIdx = IntegerMember(message, "paramIdx");
    const std::optional<double> value = NumberMember(message, "value");
    // The value is not limited here, and SetParameterFromPage gets it as sent.
    if (paramIdx && value && *paramIdx >= 0 && *paramIdx < NParams())
      SetParameterFromPage(*paramIdx, *value);
  }
  else if (kind == "BPCFUI" || kind == "EPCFUI")
  {
    const std::optional<int> paramIdx = IntegerMember(message, "paramIdx");
    if (!paramIdx || *paramIdx < 0 || *paramIdx >= NParams())
      return;
    if (kind == "BPCFUI")
      BeginInformHostOfParamChangeFromPage(*paramIdx);
    else
      EndInformHostOfParamChangeFromPage(*paramIdx);
  }
  else if (kind == "SAMFUI")
  {
    const auto data = message.find("data");
    const std::optional<int> msgTag = IntegerMember(message, "msgTag");
    const std::optional<int> ctrlTag = IntegerMember(message, "ctrlTag");
    // Both tags must be integers within int range, and missing or non-text data drops the message.
    if (data == message.end() || !data->is_string() || !msgTag || !ctrlTag)
      return;
    const std::vector<unsigned char> payload = DecodePagePayload(data->get_ref<const std::string&>());
    // The payload size has to fit the int the hook takes.
    if (payload.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
      return;
    HandleEditorMessage(*msgTag, *ctrlTag, static_cast<int>(payload.size()), payload.data());
  }
  else if (kind == "SMMFUI")
  {
    const std::optional<uint8_t> status = ByteMember(message, "statusByte");
    const std::optional<uint8_t> data1 = ByteMember(message, "dataByte1");
    const std::optional<uint8_t> data2 = ByteMember(message, "dataByte2");
    // One byte member that is missing or not a finite number drops the whole message.
    if (status && data1 && data2)
      mMidiFromPage.Push(IMidiMsg{0, *status, *data1, *data2});
  }
}

void WebViewEditorDelegate::QueueParameterValueForPage(int paramIdx, double plainValue)
{
  // A full ring drops the new value and raises the flag. The tick then sends every parameter's
  // current value instead.
  if (!mParameterValuesForPage.Push({paramIdx, plainValue}))
    mParameterValueDropped.store(true);
}

void WebViewEditorDelegate::OnUserInterfaceTimerTick()
{
  try
  {
    PageParameterValue queued{};
    // Values are sent in the order queued, each converted from its plain value.
    while (mParameterValuesForPage.Pop(queued))
      SendParameterValueToPage(queued.paramIdx, queued.plainValue, false);
    // What the full queue dropped is in the parameters by now.
    if (mParameterValueDropped.exchange(false))
      RefreshPageParameters();
    IMidiMsg midi;
    while (mMidiForPage.Pop(midi))
      SendMidiMessageToPage(midi);
    // The page has no use for system-exclusive messages; they are only taken out.
    ISysExData sysEx;
    while (mSysExForPage.Pop(sysEx))
    {
    }
    // HandleIdle runs last, and only if nothing above threw.
    HandleIdle();
  }
  catch (...)
  {
    // The next tick tries again.
  }
}

void WebViewEditorDelegate::SetEditorSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight)
{
  // The limits are stored as given, and LimitedEditorSize clamps on each call.
  mMinEditorWidth = minWidth;
  mMaxEditorWidth = maxWidth;
  mMinEditorHeight = minHeight;
  mMaxEditorHeight = maxHeight;
}

std::pair<int, int> WebViewEditorDelegate::LimitedEditorSize(int width, int height) const
{
  const auto limited = [](int size, int smallest, int largest) {
    // The smallest size stays within 1..kLargestWindowSide. A largest of 0 or less means
    // kLargestWindowSide, and a largest below the smallest is raised to it, so clamp never gets
    // reversed bounds. Limits of 200 and 0 with width 50000 give 32767. Limits of 200 and 100 with
    // width 150 give 200.
    const int low = std::clamp(smallest, 1, kLargestWindowSide);
    const int high = largest > 0 ? std::clamp(largest, low, kLargestWindowSide) : kLargestWindowSide;
    return std::clamp(size, low, high);
  };
  return {limited(width, mMinEditorWidth, mMaxEditorWidth), limited(height, mMinEditorHeight, mMaxEditorHeight)};
}

void WebViewEditorDelegate::ResizeEditorFromPage(int width, int height)
{
  const auto [limitedWidth, limitedHeight] = LimitedEditorSize(width, height);
  // Without a view, only the wrapper's window is asked to resize.
  if (mWebView)
    mWebView->SetViewSize(limitedWidth, limitedHeight);
  EditorResizeFromPage(limitedWidth, limitedHeight);
}

} // namespace iplug
