#pragma once

#include <optional>
#include <string>

// The per-user folder "TalvikQuorvel" that holds "preferences.json" and the user
// presets, as UTF-8 text without a trailing separator; nothing when the user has no
// home, and then nothing is stored. Asked afresh on every use.
std::optional<std::string> PluginDataFolderPath();

// Creates the folder, one level, with the user's default permissions when nothing of
// that name exists; a failure is left for the following reads and writes to meet.
// Never called on the audio thread.
void EnsurePluginDataFolder();
