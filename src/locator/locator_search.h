#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velundra::locator {

// The authoring application's executable, whatever the letter case of its name.
inline constexpr const char* kScenaristPattern = "Scenarist.exe";

// Called with each folder as the search enters it.
using FolderEntered = std::function<void(const std::string& folder)>;

// The full paths of the files named like pattern (letter case ignored) in startFolder and
// every folder below it, in the order the search meets them: each folder's entries sorted
// by name, a sub-folder searched as soon as it is met. Folders whose names begin with ".",
// folders that cannot be listed and folders reached through a link (a link may loop, or lead
// to the whole machine) are passed over. An empty or relative start folder finds nothing.
std::vector<std::string> FindScenaristFiles(const std::filesystem::path& startFolder,
                                            const FolderEntered& entering = {},
                                            const std::string& pattern = kScenaristPattern);

// One folder and, depth-first, the folders below it; folder ends with "/".
void SearchFolder(const std::string& folder, const std::string& pattern,
                  std::vector<std::string>& hits, const FolderEntered& entering);

// The path with "/" appended unless it ends with one.
std::string AddBackslash(std::string path);

}  // namespace velundra::locator
