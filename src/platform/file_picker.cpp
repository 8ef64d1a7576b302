#include "platform/file_picker.h"

namespace velundra::platform {
namespace {

FilePicker*& Current() {
    static FilePicker* current = nullptr;
    return current;
}

}  // namespace

void SetFilePicker(FilePicker* picker) {
    Current() = picker;
}

std::string PickFile(const FilePickRequest& request) {
    return Current() != nullptr ? Current()->PickFile(request) : std::string();
}

}  // namespace velundra::platform
