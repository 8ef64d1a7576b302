#pragma once

#include <string>
#include <string_view>

namespace velundra::platform {

// The user's home folder: $HOME, else the password database's entry; empty when neither.
std::string HomeFolder();

// The user's documents folder as `xdg-user-dir DOCUMENTS` gives it: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else ~/Documents.
// Empty when there is no home folder.
std::string DocumentsFolder();

// The same from the text of a user-dirs.dirs file and the home folder.
std::string DocumentsFolderFrom(std::string_view userDirsText, const std::string& home);

}  // namespace velundra::platform
