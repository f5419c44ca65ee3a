#pragma once

#include <string>

// The folders the application keeps its data in, as UTF-8 paths without a trailing "/".
// Each gives an empty text when it cannot be found. Nothing is created.
namespace BV::Platform {

// The user's home: $HOME, else the password database's entry for this user.
std::string GetHomeFolder();

// Per-user application data (settings): $XDG_CONFIG_HOME, else ~/.config.
std::string GetUserConfigFolder();

// Application data shared by all users (read only for them): the first folder of
// $XDG_CONFIG_DIRS, else /etc/xdg.
std::string GetCommonConfigFolder();

// The user's documents: XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (as xdg-user-dir
// reads it), else the home folder.
std::string GetDocumentsFolder();

// The folder of the running program file.
std::string GetExecutableFolder();

}  // namespace BV::Platform
