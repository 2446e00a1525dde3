#pragma once

#include <optional>
#include <string>

// The page's theme.
enum UiMode
{
  kUiModeAutomatic = 0,
  kUiModeLight = 1,
  kUiModeDark = 2,
};

// The path of "preferences.json" in the plug-in's data folder; nothing without one.
std::optional<std::string> PreferencesFilePath();

// The stored theme, {"dark": n} in "preferences.json", creating the data folder when it
// is missing; 0 (automatic) whenever the file is missing, is no regular file or cannot
// be read as such. Never waits on what lies under the name. Construction thread, inside
// the creation lock.
int ReadDarkPreference();
