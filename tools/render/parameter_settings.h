#pragma once

#include <string>
#include <variant>
#include <vector>

// One of the plug-in's parameters as the render's command line addresses it.
struct RenderParameter
{
  std::string name;
  std::string units;
  // The plain range and default, in the parameter's own units.
  double minimum = 0.0;
  double maximum = 1.0;
  double defaultValue = 0.0;
  // A choice's or switch's texts, one per item number from minimum to maximum in steps of
  // one; empty for a continuous parameter.
  std::vector<std::string> itemTexts;
};

struct ParameterSetting
{
  int index = -1;
  double plainValue = 0.0;
};

// Reads one NAME=VALUE: the parameter by its exact name; the value as a number inside its
// range, optionally followed by its units ("50%", "-3 dB"), or, for a choice or a switch,
// as an item number or one of its item texts (blanks around it and letter case do not
// count, so "ultra" is "Ultra "). Anything else is refused, not clamped or rounded; the
// reason names what the parameter takes. Numbers are read the same in every locale.
std::variant<ParameterSetting, std::string> ResolveSetting(const std::vector<RenderParameter>& parameters,
                                                           const std::string& name, const std::string& valueText);

// One line per parameter for the usage text: its name, what it takes and its default,
// numbers written the same in every locale.
std::string DescribeParameters(const std::vector<RenderParameter>& parameters);
