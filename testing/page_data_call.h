#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace talvik::testing
{

// A call that hands the page a message's data: SAMFD(msgTag, size, "base64"), where size
// counts the text and its terminating zero.
struct PageDataCall
{
  int msgTag = 0;
  std::string base64;
};

// The call a script is, when it is exactly one such call with a size that matches its text.
inline std::optional<PageDataCall> ParsePageDataCall(std::string_view script)
{
  const auto take = [&script](std::string_view expected) {
    if (script.substr(0, expected.size()) != expected)
      return false;
    script.remove_prefix(expected.size());
    return true;
  };
  const auto takeNumber = [&script](auto& number) {
    const auto [end, error] = std::from_chars(script.data(), script.data() + script.size(), number);
    if (error != std::errc() || end == script.data())
      return false;
    script.remove_prefix(static_cast<size_t>(end - script.data()));
    return true;
  };

  PageDataCall call;
  size_t size = 0;
  if (!take("SAMFD(") || !takeNumber(call.msgTag) || !take(", ") || !takeNumber(size) || !take(", \""))
    return std::nullopt;
  const size_t quote = script.find('"');
  if (quote == std::string_view::npos || script.substr(quote) != "\")")
    return std::nullopt;
  call.base64 = script.substr(0, quote);
  const bool base64Only = call.base64.find_first_not_of(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") == std::string::npos;
  if (!base64Only || size != call.base64.size() + 1)
    return std::nullopt;
  return call;
}

} // namespace talvik::testing
