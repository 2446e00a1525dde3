#include "platform/iplug/page_normalized_value.h"

#include <algorithm>
#include <cmath>

namespace iplug
{
namespace
{

// Not 0.5: a quotient just below one half must not round up.
constexpr double kBelowHalf = 0.49999999999999994;

double RoundedAndClamped(const IParam& param, double plainValue)
{
  double value = std::isnan(plainValue) ? param.GetDefault() : plainValue;
  if (param.Stepped() && param.GetStep() != 0.0)
  {
    const double steps = value / param.GetStep();
    value = std::trunc(steps + std::copysign(kBelowHalf, steps)) * param.GetStep();
  }
  return std::min(std::max(value, param.GetMin()), param.GetMax());
}

} // namespace

double PageNormalizedValue(const IParam& param, double plainValue)
{
  const double normalized = IParam::ShapeLinear::NormalizedFromValue(param, RoundedAndClamped(param, plainValue));
  // A range of one value has no normalized form; the page gets its low end.
  return std::isnan(normalized) ? 0.0 : std::min(std::max(normalized, 0.0), 1.0);
}

double PlainValueFromPage(const IParam& param, double normalizedValue)
{
  return RoundedAndClamped(param, IParam::ShapeLinear::ValueFromNormalized(param, normalizedValue));
}

} // namespace iplug
