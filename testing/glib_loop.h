#pragma once

#include <chrono>
#include <functional>

namespace talvik::testing
{

// Runs GLib's default main context, as a host's user-interface thread does, until done()
// is true or the time is up; whether done() became true. The default limit leaves a
// loaded machine time to start the browser's helper processes.
bool RunMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(120));

// Runs GLib's default main context for the given time.
void RunMainLoopFor(std::chrono::milliseconds duration);

} // namespace talvik::testing
