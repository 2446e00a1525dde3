#pragma once

#include <string>

namespace iplug
{

// The per-user data folder for a name, as UTF-8 text without a trailing separator.
// On Linux it lies in the XDG data home ($XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share), which is created when missing, as the system folders of the
// other platforms always exist. Asked afresh on every use; any thread.
std::string AppDataFolderPath(const std::string& name);

} // namespace iplug
