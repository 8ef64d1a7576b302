#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velundra::oracle {

// Where a player and an image maker take a disc's files to lie, as libdvdread reads its IFOs,
// against where the files of the disc in `disc_folder` (the folder holding VIDEO_TS, or
// VIDEO_TS itself) put them, one after another in their order on the disc: each set's last
// sector (its BUP included) and its IFO's, the start of its menu VOB (0 without one) and of a
// title set's title VOBs, and each title's title-set start in the title table. Each BUP is
// byte-equal to its IFO; the folder holds no file that is not a disc file, but for what a
// desktop leaves in a folder it showed (Thumbs.db, desktop.ini, .DS_Store).
//
// One line per fault, naming the file, the field, what it says and what the files give; empty
// for a disc whose addresses agree with its files.
std::vector<std::string> IfoAddressFaults(const std::filesystem::path& disc_folder);

}  // namespace velundra::oracle
