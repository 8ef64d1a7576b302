#pragma once

#include <filesystem>
#include <string>

namespace velundra::platform {

// Whether a folder can take files and a file in it can be replaced, tried the honest way
// before a job writes there: each answers why not, in the system's words ("Read-only file
// system", "Permission denied"), and is empty when it can.

// A new file made in the folder: an unnamed one (O_TMPFILE) where the file system has them,
// so that no name ever appears; else WhyFolderTakesNoNamedFile's.
std::string WhyFolderTakesNoFile(const std::filesystem::path& folder);

// The same for a file system without unnamed files (FAT, exFAT, most network ones): a file
// made and removed again, whose name begins with a dot and ends in random letters, so no file
// of the user's is touched (one that cannot be removed again is named in the answer).
std::string WhyFolderTakesNoNamedFile(const std::filesystem::path& folder);

// What keeps another file from taking this one's name by a rename in its folder, as far as
// the file tells: marked immutable or append-only, a folder of that name, another user's
// file in a folder with the sticky bit; or what keeps it from being read for a copy. What
// keeps the whole folder from being written is WhyFolderTakesNoFile's. A missing file can be
// replaced.
std::string WhyFileCannotBeReplaced(const std::filesystem::path& file);

}  // namespace velundra::platform
