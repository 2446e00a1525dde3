#pragma once

#include <optional>
#include <string>

namespace iplug
{

// The user's home folder: $HOME when it is an absolute path, else the account's home in
// the password database; nothing when neither names one. Any thread.
std::optional<std::string> HomeFolder();

// The per-user data folder for a name, as UTF-8 text without a trailing separator.
// On Linux it lies in the XDG data home ($XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share), which is created when missing, as the system folders of the
// other platforms always exist. Nothing when the user has no home: then there is no
// data folder, never a shared one. Asked afresh on every use; any thread.
std::optional<std::string> AppDataFolderPath(const std::string& name);

} // namespace iplug
