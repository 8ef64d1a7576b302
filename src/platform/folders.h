#pragma once

#include <filesystem>

namespace velundra::platform {

// A folder's path in its normal form, as far as its text tells: no "." or ".." parts, no
// doubled or trailing separator ("/a/x/../b/" is "/a/b"; the root stays "/"). Links are not
// looked at.
std::filesystem::path NormalFolder(std::filesystem::path folder);

// The program's own folder: where its logs start, where the outside programs and the files
// they expect are looked for, and what the registry records as the install folder. A folder
// the user can write: $VELUNDRA_HOME, else $XDG_DATA_HOME/velundra, else
// ~/.local/share/velundra. Created when missing.
std::filesystem::path ProgramFolder();

// Where the registry store keeps its files: $VELUNDRA_CONFIG_DIR, else
// $XDG_CONFIG_HOME/velundra, else ~/.config/velundra. Not made here: the store's writer
// makes it with the first change, durably and off the window's thread.
std::filesystem::path ConfigFolder();

// The folder of the running executable; our own companion programs live beside it.
std::filesystem::path ExecutableFolder();

}  // namespace velundra::platform
