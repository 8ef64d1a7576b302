#include "platform/folder_picker.h"

namespace velundra::platform {
namespace {

FolderPicker*& Current() {
    static FolderPicker* current = nullptr;
    return current;
}

}  // namespace

void SetFolderPicker(FolderPicker* picker) {
    Current() = picker;
}

std::string PickFolder(const FolderPickRequest& request) {
    return Current() != nullptr ? Current()->PickFolder(request) : std::string();
}

}  // namespace velundra::platform
