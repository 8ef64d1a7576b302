#pragma once

#include <cstdint>
#include <string>

// TrimNull, the helpers' cut at the first NUL, lives with the file lists.
#include "core/file_lists.h"

namespace velundra {

// The low 32 bits of the size of the file last given to GetInfoF; -1 when it could not be
// opened.
extern std::int32_t InfoFileSize;

// True when a find-first on the path finds something, a file or a folder: names match
// whatever their case, and "*" and "?" in the last name are patterns ("/x/*.IFO"). False
// for an empty path. A path that ends in a separator names a folder; unlike on Windows a
// drive's root is found (the output folder checks tell roots apart themselves).
bool FileExists(const std::string& path);

// The form of a path to hand to outside programs. Linux has no short names: the path as
// the file system spells it (found whatever its case) when it exists, empty when it does
// not.
std::string GetShortPath(const std::string& path);

// The path without its last extension: the last "." of the last name, unless a space
// follows it ("/x/VTS_01_0.IFO" -> "/x/VTS_01_0"). Cut at the first NUL.
std::string StripExtension(const std::string& path);

// The shell folder with this id; only 5, the user's documents folder, is known. Empty when
// there is none.
inline constexpr std::int32_t kDocumentsFolderId = 5;
std::string fGetSpecialFolder(std::int32_t folderId);

// Stores the low 32 bits of the file's size in InfoFileSize (-1 when it cannot be opened
// as a file). The name is found whatever its case.
void GetInfoF(const std::string& path);

// Waits 250 ms of TickCount(), letting window events run meanwhile.
void pause250();

// Replaces accented Latin-1 letters by plain ones or "_" (outside programs choke on them),
// in place, and returns the result.
std::string CheckFolderName(std::string& folderName);

}  // namespace velundra
