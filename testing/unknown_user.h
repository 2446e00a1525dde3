#pragma once

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace talvik::testing
{

// A user ID the password database does not know, as the account of some containers;
// nothing when the search finds none.
inline std::optional<uid_t> UnknownUserId()
{
  for (uid_t uid = 54321; uid < 54421; ++uid)
  {
    if (!getpwuid(uid))
      return uid;
  }
  return std::nullopt;
}

// A user this process can become, which needs root; nothing otherwise.
inline std::optional<uid_t> UnknownUserToBecome()
{
  return geteuid() == 0 ? UnknownUserId() : std::nullopt;
}

// In a death test's child: the process gives up root for good and goes on as `uid`,
// without HOME or XDG_DATA_HOME; it exits with 2 when it cannot.
inline void BecomeUserWithoutHome(uid_t uid)
{
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  if (setuid(uid) != 0)
    std::_Exit(2);
}

} // namespace talvik::testing
