#include "tools/render/parameter_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

std::string Folded(const std::string& text)
{
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  std::string folded = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folded;
}

std::string Number(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// "-12 to 12 dB", "0 to 2 (or \"Standard\", \"Ultra \", \"Vaveza Zor\")"
std::string Range(const RenderParameter& parameter)
{
  std::string range = Number(parameter.minimum) + " to " + Number(parameter.maximum);
  if (!parameter.units.empty())
    range += " " + parameter.units;
  if (!parameter.itemTexts.empty())
  {
    range += " (or";
    for (size_t i = 0; i < parameter.itemTexts.size(); ++i)
      range += (i == 0 ? " \"" : ", \"") + parameter.itemTexts[i] + "\"";
    range += ")";
  }
  return range;
}

} // namespace

std::variant<ParameterSetting, std::string> ResolveSetting(const std::vector<RenderParameter>& parameters,
                                                           const std::string& name, const std::string& valueText)
{
  const auto found = std::find_if(parameters.begin(), parameters.end(),
                                  [&](const RenderParameter& parameter) { return parameter.name == name; });
  if (found == parameters.end())
  {
    std::string names;
    for (const RenderParameter& parameter : parameters)
      names += "\n  \"" + parameter.name + "\"";
    return "no parameter is named \"" + name + "\"; the parameters are:" + names;
  }
  const RenderParameter& parameter = *found;
  const int index = static_cast<int>(found - parameters.begin());

  const std::string folded = Folded(valueText);
  for (size_t item = 0; item < parameter.itemTexts.size(); ++item)
    if (!folded.empty() && Folded(parameter.itemTexts[item]) == folded)
    {
      const double step = parameter.itemTexts.size() > 1
                            ? (parameter.maximum - parameter.minimum) / static_cast<double>(parameter.itemTexts.size() - 1)
                            : 0.0;
      return ParameterSetting{index, parameter.minimum + step * static_cast<double>(item)};
    }

  char* end = nullptr;
  const double value = std::strtod(valueText.c_str(), &end);
  const bool isNumber = !valueText.empty() && *end == '\0' && std::isfinite(value);
  if (!isNumber || value < parameter.minimum || value > parameter.maximum)
    return "\"" + parameter.name + "\" takes " + Range(parameter) + ", not \"" + valueText + "\"";
  return ParameterSetting{index, value};
}
