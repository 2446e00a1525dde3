#pragma once

#include <chrono>
#include <functional>

namespace talvik::testing
{

// How a test waits for what it expects: runs GLib's default main context, as a host's
// user-interface thread does, until done() is true or the time is up; whether done()
// became true. The default limit leaves a loaded machine time to start the browser's
// helper processes.
bool RunMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(120));

// For a check that something does not happen, where there is no event to wait for: runs
// the main context for the whole span, or until happened() is true; whether it stayed false.
bool NothingHappensWithin(std::chrono::milliseconds span, const std::function<bool()>& happened);

// Runs the main context for a span whose length is the point, such as a stretch of the
// page posting while audio runs; never to wait for a result.
void RunMainLoopFor(std::chrono::milliseconds duration);

} // namespace talvik::testing
