// The one choice the program remembers between runs: fullscreen or the
// windows, as the player last switched with F11 or Alt+Return. A key=value
// file, $XDG_CONFIG_HOME/kometrix/settings (else ~/.config/kometrix/settings),
// replaced atomically. The game's own options are not kept here. Plain C++.
#pragma once

#include <string>

namespace platform {

// Where this system keeps the settings file: on POSIX systems SettingsPath
// of the environment's values, on Windows %APPDATA%\Kometrix\settings. Empty
// when there is no such folder.
std::string DefaultSettingsPath();

// The settings file's path from the environment's values (null: unset); an
// empty or relative XDG_CONFIG_HOME is ignored. Empty when there is no home.
std::string SettingsPath(const char* xdgConfigHome, const char* home);

// Whether the last run ended in fullscreen. A missing file means the
// windows, quietly; a damaged or unreadable one (junk, an unknown value, a
// folder, a FIFO) means the windows too, with one line in *warning, and is
// left as it is.
bool ReadFullscreenSetting(const std::string& path, std::string* warning);

// Keeps the choice for the next start (the folder made when needed). False
// with one line in *error when it cannot be written; the old file stays.
bool WriteFullscreenSetting(const std::string& path, bool fullscreen, std::string* error);

}  // namespace platform
