/*
 * Implements parameter definition, value constraining, the linear mapping between plain and
 * normalized values, and display text. Each specialised definition sets its kind and display
 * texts, then passes through DefineDoubleParameter, which stores the range and sets the value to
 * the constrained default.
 */
#include "platform/iplug/iparam.h"

#include <algorithm>
#include <cmath>

#include "platform/iplug/number_text.h"

namespace iplug
{

double IParam::ShapeLinear::NormalizedFromValue(const IParam& param, double value)
{
  // Example: on a range of -60..0, the value -15 gives 45/60 = 0.75.
  return (value - param.mMin) / (param.mMax - param.mMin);
}

double IParam::ShapeLinear::ValueFromNormalized(const IParam& param, double normalized)
{
  return param.mMin + normalized * (param.mMax - param.mMin);
}

void IParam::DefineDoubleParameter(const char* name, double defaultValue, double minimum,
                                   double maximum, double step, const char* label, int flags,
                                   const char* group, ShapeLinear, EParamUnit unit)
{
  // The specialised definitions call this one after choosing their kind.
  if (mType == kTypeNone)
    mType = kTypeDouble;
  mName = name;
  mLabel = label;
  mGroup = group;
  mFlags = flags;
  mMin = minimum;
  mMax = maximum;
  mStep = step;
  mDefault = defaultValue;
  mUnit = unit;
  // Set constrains the value, so a default off the step grid or outside the range is stored
  // rounded and clamped, while mDefault keeps the number as given.
  Set(defaultValue);
}

void IParam::DefineGainParameter(const char* name, double defaultValue, double minimum,
                                 double maximum, double step, int flags, const char* group)
{
  DefineDoubleParameter(name, defaultValue, minimum, maximum, step, "dB", flags, group,
                        ShapeLinear{}, kUnitDB);
}

void IParam::DefinePercentParameter(const char* name, double defaultValue, double minimum,
                                    double maximum, int flags, const char* group)
{
  DefineDoubleParameter(name, defaultValue, minimum, maximum, 1.0, "%", flags, group,
                        ShapeLinear{}, kUnitPercentage);
}

void IParam::DefineBoolParameter(const char* name, bool defaultValue, const char* label, int flags,
                                 const char* group, const char* offText, const char* onText)
{
  if (mType == kTypeNone)
    mType = kTypeBool;
  // The value 0 shows offText and 1 shows onText, through GetDisplayText's exact match.
  mDisplayTexts = {{0.0, offText}, {1.0, onText}};
  DefineDoubleParameter(name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label,
                        flags | kFlagStepped, group, ShapeLinear{}, kUnitCustom);
}

void IParam::DefineEnumParameter(const char* name, int defaultValue,
                                 std::initializer_list<const char*> itemTexts, int flags,
                                 const char* group)
{
  if (mType == kTypeNone)
    mType = kTypeEnum;
  mDisplayTexts.clear();
  double item = 0.0;
  for (const char* text : itemTexts)
    mDisplayTexts.emplace_back(item++, text);
  DefineDoubleParameter(name, defaultValue, 0.0, static_cast<double>(itemTexts.size()) - 1.0, 1.0,
                        "", flags | kFlagStepped, group, ShapeLinear{}, kUnitCustom);
}

double IParam::Constrain(double plainValue) const
{
  // Outside bytes can hold a value that is not a number; it must never reach the audio path.
  double value = std::isnan(plainValue) ? mDefault : plainValue;
  if (Stepped())
    value = std::round(value / mStep) * mStep;  // std::round takes halves away from zero
  value = std::max(value, mMin);
  value = std::min(value, mMax);
  return value;
}

double IParam::GetNormalized() const
{
  return NormalizedOf(Value());
}

double IParam::PlainOf(double normalized) const
{
  // The normalized value is clamped before mapping and the result is constrained after it, so 0.5
  // on -60..0 gives -30.
  return Constrain(ShapeLinear::ValueFromNormalized(*this, std::clamp(normalized, 0.0, 1.0)));
}

double IParam::NormalizedOf(double plainValue) const
{
  // Constraining first makes a plain value that is out of range, or not a number, map the way the
  // stored value would.
  const double normalized = ShapeLinear::NormalizedFromValue(*this, Constrain(plainValue));
  return std::clamp(normalized, 0.0, 1.0);
}

int IParam::DisplayPrecision() const
{
  int decimals = 0;
  double step = std::fabs(mStep);
  // Counts decimals by scaling the step until it is whole: 0.25 becomes 2.5 and then 25, which
  // gives 2 decimals, and never more than 6.
  while (decimals < 6 && std::fabs(step - std::round(step)) > 1e-9)
  {
    step *= 10.0;
    ++decimals;
  }
  return decimals;
}

std::string IParam::GetDisplayText(double plainValue) const
{
  for (const auto& [value, text] : mDisplayTexts)
  {
    // The comparison is exact, so a value that is only near a listed one falls through to the
    // number.
    if (value == plainValue)
      return text;
  }
  // With a point whatever the host's locale: hosts also read these texts back.
  return FixedNumberText(plainValue, DisplayPrecision());
}

} // namespace iplug
