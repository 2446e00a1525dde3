/*
 * Turns a NAME=VALUE pair from the command line into a parameter index and plain value, and writes
 * the usage lines that list every parameter. ResolveSetting finds the parameter by exact name,
 * then tries its item texts ignoring case and outer spaces, then a number with optional units,
 * checked against the range or the item numbers. Each refusal names what the parameter takes. The
 * usage lines and the refusals share Takes and Number, so a number prints the same in both and in
 * every locale.
 */
#include "tools/render/parameter_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/iplug/number_text.h"

namespace
{

// Strips only spaces, not tabs or line breaks, from both ends; an empty text or one of spaces
// alone gives an empty view.
std::string_view Trimmed(std::string_view text)
{
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Folded(std::string_view text)
{
  std::string folded(Trimmed(text));
  // The lambda takes unsigned char because passing a negative char to std::tolower is undefined.
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folded;
}

// The shortest text that reads back as the value, with a point whatever the locale.
std::string Number(double value)
{
  char text[32];
  // std::to_chars with no format gives the shortest round-trip form, and 32 bytes is more than any
  // double's shortest form needs.
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// A finite number with a point whatever the locale, then nothing but the units, if any.
// Only spaces may stand around it: a tab or a line break before it is refused.
std::optional<double> ReadNumber(std::string_view text, const std::string& units)
{
  text = Trimmed(text);
  // Trimming removed only spaces, so any other blank still at the front is refused here rather
  // than handed to the number reader.
  if (!text.empty() && std::string_view("\t\n\v\f\r").find(text.front()) != std::string_view::npos)
    return std::nullopt;
  size_t numberEnd = 0;
  // numberEnd receives where the number stops, so the rest can be checked as units.
  const std::optional<double> value = iplug::LeadingNumber(text, &numberEnd);
  // Infinity and NaN are refused even when the range would seem to allow them.
  if (!value || !std::isfinite(*value))
    return std::nullopt;
  const std::string rest = Folded(text.substr(numberEnd));
  // The folded rest must equal the folded units, so with units "dB", "-3 dB" and "-3db" both pass.
  // With no units, any trailing text such as "3x" refuses the value.
  if (!rest.empty() && (units.empty() || rest != Folded(units)))
    return std::nullopt;
  return value;
}

std::string WithUnits(double value, const RenderParameter& parameter)
{
  return parameter.units.empty() ? Number(value) : Number(value) + " " + parameter.units;
}

// Item numbers are whole numbers from minimum to maximum, so 1.5, or minimum minus 1, fails.
bool IsItemNumber(double value, const RenderParameter& parameter)
{
  return value >= parameter.minimum && value <= parameter.maximum && value == std::floor(value);
}

std::string ItemText(double value, const RenderParameter& parameter)
{
  // Only called after IsItemNumber, so value minus minimum is a whole index; with minimum 0 and
  // value 2 it picks the third text.
  return parameter.itemTexts[static_cast<size_t>(value - parameter.minimum)];
}

// "-15 to 15 dB"; "0 \"Standard\", 1 \"Ultra \", 2 \"Vaveza Zor\""
std::string Takes(const RenderParameter& parameter)
{
  // A continuous range puts the units after the maximum only, as in "-15 to 15 dB".
  if (parameter.itemTexts.empty())
    return Number(parameter.minimum) + " to " + WithUnits(parameter.maximum, parameter);
  std::string items;
  for (size_t i = 0; i < parameter.itemTexts.size(); ++i)
    items += (i == 0 ? "" : ", ") + Number(parameter.minimum + static_cast<double>(i)) + " \"" +
             parameter.itemTexts[i] + "\"";
  return items;
}

std::string Refusal(const RenderParameter& parameter, const std::string& valueText)
{
  if (parameter.itemTexts.empty())
    return "\"" + parameter.name + "\" takes " + Takes(parameter) + ", not \"" + valueText + "\"";
  // The value is quoted exactly as given, untrimmed, so the user sees what was refused.
  return "\"" + parameter.name + "\" takes an item number or text, " + Takes(parameter) + "; not \"" + valueText +
         "\"";
}

} // namespace

std::variant<ParameterSetting, std::string> ResolveSetting(const std::vector<RenderParameter>& parameters,
                                                           const std::string& name, const std::string& valueText)
{
  const auto found = std::find_if(parameters.begin(), parameters.end(),
                                  [&](const RenderParameter& parameter) { return parameter.name == name; });
  if (found == parameters.end())
  {
    // An unknown name lists every parameter name, one per indented line.
    std::string names;
    for (const RenderParameter& parameter : parameters)
      names += "\n  \"" + parameter.name + "\"";
    return "no parameter is named \"" + name + "\"; the parameters are:" + names;
  }
  const RenderParameter& parameter = *found;
  // The position in parameters is what the setting carries as its index.
  const int index = static_cast<int>(found - parameters.begin());

  const std::string folded = Folded(valueText);
  // Texts are tried before numbers. An empty or all-space value is skipped so it never matches an
  // empty item text.
  for (size_t item = 0; item < parameter.itemTexts.size(); ++item)
    if (!folded.empty() && Folded(parameter.itemTexts[item]) == folded)
      return ParameterSetting{index, parameter.minimum + static_cast<double>(item)};

  const std::optional<double> value = ReadNumber(valueText, parameter.units);
  // A continuous value is taken anywhere in the inclusive range. A choice takes only whole item
  // numbers: 1 is taken, 0.5 is refused, never rounded.
  const bool taken = value && (parameter.itemTexts.empty()
                                 ? *value >= parameter.minimum && *value <= parameter.maximum
                                 : IsItemNumber(*value, parameter));
  if (!taken)
    return Refusal(parameter, valueText);
  return ParameterSetting{index, *value};
}

std::string DescribeParameters(const std::vector<RenderParameter>& parameters)
{
  size_t width = 0;
  // Width is the longest name plus its two quotes. With names "Dist" and "Dry / Wet" it is 11, so
  // "Dist" in quotes (6 characters) gets 7 spaces of padding, and every description starts in one
  // column.
  for (const RenderParameter& parameter : parameters)
    width = std::max(width, parameter.name.size() + 2);
  std::string lines;
  for (const RenderParameter& parameter : parameters)
  {
    const std::string quoted = "\"" + parameter.name + "\"";
    const std::string fallback =
      parameter.itemTexts.empty() || !IsItemNumber(parameter.defaultValue, parameter)
        ? WithUnits(parameter.defaultValue, parameter)
        : Number(parameter.defaultValue) + " \"" + ItemText(parameter.defaultValue, parameter) + "\"";
    lines += "  " + quoted + std::string(width + 2 - quoted.size(), ' ') + Takes(parameter) + " (default " +
             fallback + ")\n";
  }
  return lines;
}
