#pragma once

#include <string>

namespace velundra::platform {

// What the folder picker is asked to show.
struct FolderPickRequest {
    std::string title;
    std::string root;                   // the user browses only inside it; empty: the whole machine
    std::string initialFolder;          // selected when the dialog opens; may be empty
    bool includeFiles{false};           // files are shown and can be chosen too
    bool showSelectionAsStatus{false};  // the old-style dialog shows the selected path
};

// The folder dialog. The program installs one made with its window toolkit; tests install
// a scripted one.
class FolderPicker {
  public:
    virtual ~FolderPicker() = default;
    // The chosen path, or empty when the user cancels.
    virtual std::string PickFolder(const FolderPickRequest& request) = 0;
};

// Installs a picker (nullptr: none). The caller keeps ownership.
void SetFolderPicker(FolderPicker* picker);
// Asks the installed picker; with none installed the answer is a cancel (empty).
std::string PickFolder(const FolderPickRequest& request);

}  // namespace velundra::platform
