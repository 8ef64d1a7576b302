#pragma once

#include <string>

namespace velundra::platform {

// What the open-file dialog is asked to show.
struct FilePickRequest {
    std::string title;
    // Alternating descriptions and patterns separated by "|", the patterns of one entry
    // separated by ";": "SoftEncode|Sftencdd.exe|All Files|*.exe". Patterns match names
    // whatever their case, as they did for the Windows tools.
    std::string filter;
    std::string initialFolder;  // may be empty
};

// The open-file dialog. The program installs one made with its window toolkit; tests
// install a scripted one.
class FilePicker {
  public:
    virtual ~FilePicker() = default;
    // The chosen file's path, or empty when the user cancels.
    virtual std::string PickFile(const FilePickRequest& request) = 0;
};

// Installs a picker (nullptr: none). The caller keeps ownership.
void SetFilePicker(FilePicker* picker);
// Asks the installed picker; with none installed the answer is a cancel (empty).
std::string PickFile(const FilePickRequest& request);

}  // namespace velundra::platform
