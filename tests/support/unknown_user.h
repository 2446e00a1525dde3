#pragma once

#include <pwd.h>
#include <sys/types.h>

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

} // namespace talvik::testing
