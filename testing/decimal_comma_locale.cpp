#include "testing/decimal_comma_locale.h"

#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace talvik::testing
{
namespace
{

namespace fs = std::filesystem;

const char* const kVariables[] = {"LOCPATH", "LANG", "LC_ALL"};

// A number as the C library prints it with the format in the "C" locale.
std::string CLocalePrinted(const char* format, int precision, double value)
{
  const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const locale_t previous = uselocale(cLocale);
  char text[512];
  std::snprintf(text, sizeof text, format, precision, value);
  uselocale(previous);
  freelocale(cLocale);
  return text;
}

bool HoldsCompiledLocale(const fs::path& folder)
{
  std::error_code ignored;
  return fs::is_regular_file(folder / DecimalCommaLocale::kName / "LC_NUMERIC", ignored);
}

// Compiles the locale into a folder of its own beside the shared one and moves it into
// place whole, so that test programs running side by side never see half of it.
fs::path CompiledLocaleFolder()
{
  const fs::path shared = TALVIK_TEST_LOCALE_FOLDER;
  if (HoldsCompiledLocale(shared))
    return shared;
  std::error_code error;
  fs::create_directories(shared, error);
  std::string building = (shared / ".building-XXXXXX").string();
  if (!mkdtemp(building.data()))
    return {};
  const fs::path target = fs::path(building) / DecimalCommaLocale::kName;
  // Not in this process's locale: localedef reads only its own sources.
  const std::string command = "env -u LOCPATH LC_ALL=C localedef -i de_DE -f UTF-8 \"" + target.string() + "\" >&2";
  const int status = std::system(command.c_str());
  if (HoldsCompiledLocale(building))
    fs::rename(target, shared / DecimalCommaLocale::kName, error);  // another program may have been first
  else
    std::fprintf(stderr, "localedef failed (status %d): needs Debian's package locales\n", status);
  fs::remove_all(building, error);
  return HoldsCompiledLocale(shared) ? shared : fs::path();
}

} // namespace

DecimalCommaLocale::DecimalCommaLocale()
{
  if (const char* locale = setlocale(LC_ALL, nullptr))
    mPreviousLocale = locale;
  mFolder = CompiledLocaleFolder();
  if (mFolder.empty())
    return;
  for (const char* name : kVariables)
  {
    const char* previous = std::getenv(name);
    mPreviousVariables.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
  }
  setenv("LOCPATH", mFolder.c_str(), 1);
  setenv("LANG", kName, 1);
  setenv("LC_ALL", kName, 1);
}

DecimalCommaLocale::~DecimalCommaLocale()
{
  for (const auto& [name, previous] : mPreviousVariables)
  {
    if (previous)
      setenv(name.c_str(), previous->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  if (!mPreviousLocale.empty())
    setlocale(LC_ALL, mPreviousLocale.c_str());
}

bool DecimalCommaLocale::TakeLocale()
{
  if (mFolder.empty() || !setlocale(LC_ALL, ""))
    return false;
  return std::strcmp(localeconv()->decimal_point, ",") == 0;
}

std::string DecimalCommaLocale::CommandPrefix() const
{
  return "LOCPATH=\"" + mFolder.string() + "\" LANG=" + kName + " LC_ALL=" + kName + " ";
}

std::string DecimalCommaLocale::CurrentLocale()
{
  const char* locale = setlocale(LC_ALL, nullptr);
  return locale ? locale : "";
}

std::string DecimalCommaLocale::CLocaleFixed(double value, int decimals)
{
  return CLocalePrinted("%.*f", decimals, value);
}

std::string DecimalCommaLocale::CLocaleGeneral(double value, int significantDigits)
{
  return CLocalePrinted("%.*g", significantDigits, value);
}

} // namespace talvik::testing
