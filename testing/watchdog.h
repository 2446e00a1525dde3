#pragma once

#include <unistd.h>

namespace talvik::testing
{

// Ends the program if the code in its scope still runs after the given time, so that a
// call stuck on a pipe fails the run instead of hanging it.
class Watchdog
{
public:
  explicit Watchdog(unsigned seconds) { alarm(seconds); }
  ~Watchdog() { alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

} // namespace talvik::testing
