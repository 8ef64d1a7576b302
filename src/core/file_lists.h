#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/currency.h"

namespace velundra {

// Names collected by GetFileCount; the list always ends with one empty slot. A file found
// in the searched folder itself is listed by its bare name; one found in a sub-folder by
// its path relative to the searched folder ("SUB/x.ac3"), so that the searched folder + "/"
// + the entry always reaches the file where it was found.
extern std::vector<std::string> FileList;
// Menu VOB names derived from the IFO files that the "INPUT" scan found.
extern std::vector<std::string> InputVobList;

// What GetFileInformation does with each matching file besides counting it.
enum class FileAction {
    None,
    CopyMountedFiles,  // copy it into the working directory's ORIGINALS folder
    CountInput,        // add its size to RemainingFiles; for an IFO add its VOB name
    Collect,           // append it to FileList
};

// One search: the walks fill it in place.
struct FileSearch {
    bool recurse{true};
    std::string folderPath;  // the folder being searched; the walks overwrite it
    std::string pattern;     // "*.ac3": case does not matter
    std::int32_t count{0};
    FileAction action{FileAction::None};
    std::string startFolder;  // where the search began: names below it are given relative
};

// Counts the files (and for some keywords folders) of a category in a folder tree and
// collects, copies or records them as the keyword asks. Unknown keywords, and a folder that
// is no searchable folder, count nothing.
std::int32_t GetFileCount(const std::string& folder, const std::string& keyword);

// Walks the tree from the record's folder; GetFileInformation handles each folder's files.
// Folders reached through a symbolic link are not entered (a link can loop). The walks and
// GetDirectorySize do nothing for a folder that is no searchable folder.
void SearchForFiles(FileSearch& search);
// Counts the sub-folders in the tree that match the record's pattern (and stores the count).
std::int32_t SearchForFolders(FileSearch& search);
// Counts, copies or collects the matching files of the record's folder (not its sub-folders).
void GetFileInformation(FileSearch& search);

// Total size in bytes of the files in a folder tree; returns early when a stop is requested.
// The caller's path gets a trailing separator.
Currency GetDirectorySize(std::string& path);

// The path with "/" appended when it does not end with one.
std::string QualifyPath(const std::string& path);
// Whether a folder may be listed or copied from: an empty path, which QualifyPath would
// turn into "/", and the root itself are not (a walk from there searches the whole
// machine, other users' files included).
bool IsSearchableFolder(const std::string& folder);
void SetPath(std::string& path);
// The text up to its first NUL character.
std::string TrimNull(const std::string& text);
void StripNulls(std::string& text);

}  // namespace velundra
