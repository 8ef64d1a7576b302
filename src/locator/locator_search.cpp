/*
 * Walks a folder tree depth-first and collects the files whose names match a pattern.
 * FindScenaristFiles rejects an empty or relative start and hands SearchFolder a path ending in
 * "/", so SearchFolder can join entry names straight on.
 */
#include "locator/locator_search.h"

#include "platform/file_search.h"

namespace velundra::locator {

// An empty path becomes "/", which is why FindScenaristFiles refuses an empty start before calling
// this.
std::string AddBackslash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

void SearchFolder(const std::string& folder, const std::string& pattern,
                  std::vector<std::string>& hits, const FolderEntered& entering) {
    for (const platform::FolderEntry& e : platform::ListFolder(folder, "*")) {
        if (e.isFolder) {
            // The leading-dot test also passes over "." and "..", if they are listed, which would
            // otherwise make the recursion endless.
            if (e.name.front() != '.' && !e.isLink) {
                if (entering) {
                    // The callback fires before the sub-folder is searched and gets the path
                    // without its trailing slash.
                    entering(folder + e.name);
                }
                SearchFolder(folder + e.name + "/", pattern, hits, entering);
            }
        } else if (platform::MatchesPattern(e.name, pattern)) {
            // Hits are appended in the order the walk meets them, and SortHits lets a later hit of
            // a version win.
            hits.push_back(folder + e.name);
        }
    }
}

std::vector<std::string> FindScenaristFiles(const std::filesystem::path& startFolder,
                                            const FolderEntered& entering,
                                            const std::string& pattern) {
    std::vector<std::string> hits;
    // A prefix without the drive gives no folder: the search must not become one of "/".
    if (startFolder.empty() || startFolder.is_relative()) {
        return hits;
    }
    SearchFolder(AddBackslash(startFolder.string()), pattern, hits, entering);
    return hits;
}

}  // namespace velundra::locator
