/*
 * Keeps one installed picker in a function-local static that SetFolderPicker overwrites and
 * PickFolder consults; with none installed, PickFolder answers with an empty string, which means a
 * cancel.
 */
#include "platform/folder_picker.h"

namespace velundra::platform {
namespace {

FolderPicker*& CurrentFolderPicker() {
    static FolderPicker* current = nullptr;
    return current;
}

}  // namespace

void SetFolderPicker(FolderPicker* picker) {
    CurrentFolderPicker() = picker;
}

std::string PickFolder(const FolderPickRequest& request) {
    return CurrentFolderPicker() != nullptr ? CurrentFolderPicker()->PickFolder(request)
                                            : std::string();
}

}  // namespace velundra::platform
