#pragma once

#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace iplug
{

// One automatable parameter. Every field but the value is written once while the
// plug-in defines it; the value is one atomic double read and written without a lock.
class IParam
{
public:
  enum EParamType
  {
    kTypeNone = 0,
    kTypeBool = 1,
    kTypeInt = 2,
    kTypeEnum = 3,
    kTypeDouble = 4,
  };

  enum EFlags
  {
    kFlagsNone = 0,
    kFlagCannotAutomate = 0x1,
    kFlagStepped = 0x2,
  };

  enum EParamUnit
  {
    kUnitPercentage = 0,
    kUnitDB = 4,
    kUnitCustom = 21,
  };

  // The only shape of this framework: plain and normalized values map linearly.
  struct ShapeLinear
  {
    static constexpr int kDisplayType = 0;
    static double NormalizedFromValue(const IParam& param, double value);
    static double ValueFromNormalized(const IParam& param, double normalized);
  };

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // Definitions: user-interface or construction thread, before any other use.
  void DefineDoubleParameter(const char* name, double defaultValue, double minimum, double maximum,
                             double step, const char* label = "", int flags = kFlagsNone,
                             const char* group = "", ShapeLinear shape = {},
                             EParamUnit unit = kUnitCustom);
  void DefineGainParameter(const char* name, double defaultValue, double minimum, double maximum,
                           double step, int flags = kFlagsNone, const char* group = "");
  void DefinePercentParameter(const char* name, double defaultValue, double minimum, double maximum,
                              int flags = kFlagsNone, const char* group = "");
  void DefineBoolParameter(const char* name, bool defaultValue, const char* label = "",
                           int flags = kFlagsNone, const char* group = "",
                           const char* offText = "off", const char* onText = "on");
  void DefineEnumParameter(const char* name, int defaultValue,
                           std::initializer_list<const char*> itemTexts, int flags = kFlagsNone,
                           const char* group = "");

  // Any thread, lock-free. Every write of the value is a read-modify-write, so a write
  // that follows a HoldsValue in the value's order is ordered after it.
  double Value() const { return mValue.load(); }
  void Set(double plainValue) { mValue.exchange(Constrain(plainValue)); }
  // True when the stored value is still the given one, bit for bit; otherwise the given
  // one becomes the stored one.
  bool HoldsValue(double& plainValue) { return mValue.compare_exchange_strong(plainValue, plainValue); }
  void SetNormalized(double normalized) { Set(ShapeLinear::ValueFromNormalized(*this, normalized)); }
  void SetToDefault() { Set(mDefault); }
  // The constrained value on the linear shape, held within 0..1.
  double GetNormalized() const;
  // The same for a plain value read earlier.
  double NormalizedOf(double plainValue) const;
  // The plain value a normalized one, held within 0..1, is stored as.
  double PlainOf(double normalized) const;

  // Stepped parameters round to the nearest multiple of the step (halves away from
  // zero), then every parameter is clamped to its range. A value that is not a number
  // becomes the default.
  double Constrain(double plainValue) const;

  // Read-only after definition.
  const std::string& GetName() const { return mName; }
  const std::string& GetLabel() const { return mLabel; }
  const std::string& GetGroup() const { return mGroup; }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  bool Stepped() const { return (mFlags & kFlagStepped) != 0; }
  bool CanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  double GetDefault() const { return mDefault; }
  double GetDefaultNormalized() const { return ShapeLinear::NormalizedFromValue(*this, Constrain(mDefault)); }
  int DisplayType() const { return ShapeLinear::kDisplayType; }
  int NumDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const std::pair<double, std::string>& DisplayTextAt(int index) const { return mDisplayTexts.at(static_cast<size_t>(index)); }

  // The host's text for a plain value: the display text of that value when there is one,
  // else the number with as many decimals as the step has.
  std::string GetDisplayText(double plainValue) const;
  int DisplayPrecision() const;

private:
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  int mFlags = kFlagsNone;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  std::vector<std::pair<double, std::string>> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};

} // namespace iplug
