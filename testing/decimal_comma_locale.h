#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvik::testing
{

// A German user's locale, de_DE.UTF-8, whose numbers have a decimal comma: compiled with
// localedef on first use into a folder of the build tree and named to processes through
// LOCPATH, so nothing is installed into the system. While it lives, the environment says
// LANG=LC_ALL=de_DE.UTF-8 as a German desktop does; it restores the environment and this
// process's locale as they were. Set it up before threads start.
class DecimalCommaLocale
{
public:
  static constexpr const char* kName = "de_DE.UTF-8";

  DecimalCommaLocale();
  ~DecimalCommaLocale();
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // The locale could be compiled; otherwise nothing was put into the environment, and
  // the failure names what the machine lacks.
  ::testing::AssertionResult Available() const
  {
    if (!mFolder.empty())
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "needs localedef and the de_DE locale sources (Debian's package locales)";
  }
  // Takes the locale from the environment for the whole process, as a desktop host does
  // at start (setlocale(LC_ALL, "")). True when numbers now print with a comma.
  bool TakeLocale();
  // The variables to put before a shell command so that it runs in this locale.
  std::string CommandPrefix() const;

  // The process's locale names, LC_ALL first, as setlocale reports them.
  static std::string CurrentLocale();
  // "%.*f" as the C library prints it in the "C" locale, whatever the process's locale.
  static std::string CLocaleFixed(double value, int decimals);
  // "%.*g" likewise.
  static std::string CLocaleGeneral(double value, int significantDigits);

private:
  std::filesystem::path mFolder;
  std::vector<std::pair<std::string, std::optional<std::string>>> mPreviousVariables;
  std::string mPreviousLocale;
};

} // namespace talvik::testing
