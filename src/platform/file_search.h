#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::platform {

// Folder listings with the search rules the program was written against: names compare
// without regard to case (ASCII and the Latin-1 letters, what Windows-1252 names hold),
// "*" matches any run of characters, "?" exactly one, and a pattern ending in ".*" also
// matches a name without that dot ("*.*" matches every name).
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Orders names without regard to case (ties by their bytes, so the order is stable).
bool NameLess(std::string_view a, std::string_view b);

struct FolderEntry {
    std::string name;
    bool isFolder{false};  // a folder, or a symbolic link to one
    bool isLink{false};    // walks do not descend into linked folders: a link may loop
    std::uint64_t size{0};
};

// The entries of a folder whose names match the pattern, sorted by NameLess; never "." or
// "..". Empty when the folder cannot be listed (missing, not a folder, no permission).
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::string_view pattern);

// The existing file or folder at folder/relative whatever the case of each name on the way
// ("VIDEO_TS/VIDEO_TS.IFO" finds video_ts/video_ts.ifo). An exact name wins over others.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder,
                                                      const std::filesystem::path& relative);
// The same for a whole path, absolute or relative to the working folder.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& path);

// The path as the file system spells it when an entry matches it whatever its case;
// otherwise the path unchanged, so that opening it fails under the name asked for.
std::string ActualPath(const std::string& path);

// What a Windows find-first on the path finds: the folders on the way whatever their case,
// and in the last one the first entry (in NameLess order) whose name matches the last name
// of the path as a pattern (MatchesPattern). Nothing for an empty path; a path that ends in
// a separator finds the folder it names. "." and ".." are no entries.
std::optional<std::filesystem::path> FindFirst(const std::filesystem::path& path);

// The executable file of that name in the first folder of PATH that holds one, as a shell
// finds a command (an empty entry is the current folder); none when no folder does.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

}  // namespace velundra::platform
