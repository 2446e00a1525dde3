/*
 * Checks how iplug::HomeFolder and iplug::AppDataFolderPath choose a folder from the environment
 * and from the account database. ScopedVariable sets or removes HOME and XDG_DATA_HOME for the
 * length of a scope and restores the earlier value when it is destroyed, so cases can run one
 * after another without leaking into each other. AccountHome supplies the expected fallback, which
 * is the account's home when that home is absolute. The death test runs in a child process that
 * takes on a user with no home, so the change of user never reaches the other tests.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/iplug/app_data_folder.h"
#include "testing/unknown_user.h"

namespace
{

using talvik::testing::BecomeUserWithoutHome;
using talvik::testing::UnknownUserToBecome;

// Sets an environment variable, or removes it, for as long as it lives.
class ScopedVariable
{
public:
  ScopedVariable(const char* name, const char* value) : mName(name)
  {
    // The old value is copied before setenv runs, because the pointer getenv returns may not stay
    // valid once the variable changes.
    if (const char* previous = std::getenv(name))
      mPrevious = previous;
    // A null value removes the variable rather than setting it to an empty string; the HomeFolder
    // cases use both.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable()
  {
    if (mPrevious)
      setenv(mName, mPrevious->c_str(), 1);
    else
      unsetenv(mName);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  // The name is kept as a pointer, not copied, so it must outlive the object; the string literals
  // passed here do.
  const char* mName;
  std::optional<std::string> mPrevious;
};

std::optional<std::string> AccountHome()
{
  const passwd* entry = getpwuid(getuid());
  // An entry with no home, or with a relative one, gives no home at all, matching what HomeFolder
  // is expected to fall back to.
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/')
    return std::nullopt;
  return std::string(entry->pw_dir);
}

TEST(HomeFolderTest, AnAbsoluteHomeVariableElseTheAccountsHome)
{
  const struct
  {
    const char* home;
    std::optional<std::string> expected;
  } cases[] = {
    {"/home/someone", "/home/someone"},
    {nullptr, AccountHome()},
    {"", AccountHome()},
    {"relative/home", AccountHome()},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.home ? c.home : "(unset)");
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(iplug::HomeFolder(), c.expected);
  }
}

TEST(AppDataFolderTest, TheDataHomeVariableWinsWhenItIsAbsolute)
{
  const std::string root = testing::TempDir() + "data-home-" + std::to_string(getpid());
  // The trailing double slash checks normalisation: root/share// must give
  // root/share/TalvikQuorvel.
  const ScopedVariable dataHome("XDG_DATA_HOME", (root + "/share//").c_str());
  EXPECT_EQ(iplug::AppDataFolderPath("TalvikQuorvel"), root + "/share/TalvikQuorvel");
  // The data home itself is made; the named folder is left to its owner.
  EXPECT_EQ(access((root + "/share").c_str(), F_OK), 0);
  EXPECT_NE(access((root + "/share/TalvikQuorvel").c_str(), F_OK), 0);

  // HOME points at root so the fallback under .local/share is predictable; the scopes end in
  // reverse order, which restores XDG_DATA_HOME before HOME.
  const ScopedVariable home("HOME", root.c_str());
  const ScopedVariable relative("XDG_DATA_HOME", "relative");
  EXPECT_EQ(iplug::AppDataFolderPath("TalvikQuorvel"), root + "/.local/share/TalvikQuorvel");
  // A failed EXPECT does not stop the test, so this line still runs and removes the share folder
  // made above.
  std::filesystem::remove_all(root);
}

TEST(AppDataFolderDeathTest, WithoutAnyHomeThereIsNoDataFolder)
{
  const std::optional<uid_t> unknown = UnknownUserToBecome();
  if (!unknown)
    GTEST_SKIP() << "needs to run as root to become an unknown user";
  EXPECT_EXIT(
    {
      BecomeUserWithoutHome(*unknown);
      std::_Exit(!iplug::HomeFolder() && !iplug::AppDataFolderPath("TalvikQuorvel") ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}

} // namespace
