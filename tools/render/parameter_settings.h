#pragma once

#include <string>
#include <variant>
#include <vector>

// One of the plug-in's parameters as the render's command line addresses it.
struct RenderParameter
{
  std::string name;
  std::string units;
  // The plain range, in the parameter's own units.
  double minimum = 0.0;
  double maximum = 1.0;
  // A choice's or switch's texts, one per value from minimum to maximum in even steps;
  // empty for a continuous parameter.
  std::vector<std::string> itemTexts;
};

struct ParameterSetting
{
  int index = -1;
  double plainValue = 0.0;
};

// Reads one NAME=VALUE: the parameter by its exact name, the value as a plain number
// inside its range or as one of its item texts (blanks around it and letter case do not
// count, so "ultra" is "Ultra "). A value outside the range is refused, not clamped; the
// reason names the range and the texts.
std::variant<ParameterSetting, std::string> ResolveSetting(const std::vector<RenderParameter>& parameters,
                                                           const std::string& name, const std::string& valueText);
