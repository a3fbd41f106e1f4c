#pragma once

#include <string>

// Per-user folders, the Linux stand-ins for the application-data folder.
class UserFolders {
public:
    // "$XDG_CONFIG_HOME/Veltrax/Saltaro/" (an unset, empty or relative XDG_CONFIG_HOME falls back
    // to "$HOME/.config", and an unset HOME to the password database), ending with "/". Empty when
    // no home folder can be found.
    static std::string SettingsFolder();

    // The per-user configuration folder without the program's subfolders, no trailing "/".
    static std::string ConfigHome();

    // "$XDG_STATE_HOME/Veltrax/Saltaro/" (default "$HOME/.local/state/..."), ending with "/": the
    // measurement journal lives here. Empty when no home folder can be found.
    static std::string StateFolder();
    static std::string StateHome();

    // Creates the folder with all its missing parents (mode 0700 for new ones). True when the
    // folder exists afterwards; otherwise false with errno in error.
    static bool CreateFolderPath(const std::string& path, int& error);
};
