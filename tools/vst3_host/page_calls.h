#pragma once

#include <string>

#include "tools/vst3_host/vst3_module_host.h"

namespace talvik::vst3host
{

// Drives an instance's page bridge with a view that prints every call text on its own
// line instead of showing a page: the view becomes ready, the page loads, then each line
// of the messages file (one JSON text per line, when a file is given) is posted as the
// page would post it, with a timer tick after each. What the page's messages tell the host
// (its gestures and values) is printed in between, each line starting with "host: ". Throws std::runtime_error when the
// instance has no page bridge or the file cannot be read. Host main thread.
void RunPageCalls(Vst3Instance& instance, const std::string& messagesFile);

} // namespace talvik::vst3host
