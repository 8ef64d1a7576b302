/*
 * Fills a folder-picker request from the caller's arguments and hands it to the platform picker,
 * storing the initial folder in BrowseSelection first.
 */
#include "core/folder_browse.h"

#include <filesystem>
#include <system_error>

#include "platform/folder_picker.h"

namespace velundra {

std::string BrowseSelection;

std::string BrowseForDirectory(const std::string& title, const std::string& rootFolder,
                               const std::string& initialFolder, bool newStyle, bool includeFiles) {
    platform::FolderPickRequest request;
    request.title = title.empty() ? "Select A Directory" : title;
    std::error_code ec;
    // With the error_code form a failed check does not throw; an empty or non-folder root leaves
    // request.root unset.
    if (!rootFolder.empty() && std::filesystem::is_directory(rootFolder, ec)) {
        request.root = rootFolder;
    }
    BrowseSelection = initialFolder;
    request.initialFolder = BrowseSelection;
    request.includeFiles = includeFiles;
    request.showSelectionAsStatus = !newStyle;
    return platform::PickFolder(request);
}

}  // namespace velundra
