#pragma once

#include <string>

namespace velundra {

// True for a folder whose deletion would take with it what the user keeps: the file
// system's root, the home folder or a folder above it, and the source disc's folder (the
// main window's source folder), a folder above it or one inside it.
bool IsProtectedFolder(const std::string& path);

// Whether one of the two folders is the other or lies inside it, their links followed; false
// when either is empty or no full path.
bool FoldersOverlap(const std::string& a, const std::string& b);

// Deletes a folder (or a file) with everything below it, without asking. Only a path
// strictly inside the working directory (WorkingDirectory, which must exist) is deleted,
// and never a protected folder; a symbolic link is removed, not what it points to. True
// when it was there and is gone; false when it was refused, missing or not deleted.
bool DeleteFolder(const std::string& path);

// Checks the output folder the user has just chosen and makes it the chosen output folder
// (shown in the output box) when it can be used:
// - a folder that does not exist is taken as it is (true);
// - the home folder, the documents folder, a drive's root or a folder above the home
//   folder gets a subfolder named after the source's volume label instead (false);
// - the source disc's folder, one above or inside it is refused (true, nothing chosen);
// - an empty folder is accepted (false); one with files is deleted once the user agrees
//   (false), BACKUP kept, else nothing is chosen (true); a failed delete says so (true);
// - one that another job works in (WorkingFolderHold) is neither asked about nor emptied:
//   that is told and nothing is chosen (true).
bool CheckLocation(const std::string& path);

}  // namespace velundra
