/*
 * Keeps one process-wide picker pointer, which SetFilePicker replaces and PickFile asks, answering
 * empty while none is installed.
 */
#include "platform/file_picker.h"

namespace velundra::platform {
namespace {

// A function-local static, so the pointer starts null before any call sets it.
FilePicker*& CurrentFilePicker() {
    static FilePicker* current = nullptr;
    return current;
}

}  // namespace

void SetFilePicker(FilePicker* picker) {
    CurrentFilePicker() = picker;
}

std::string PickFile(const FilePickRequest& request) {
    return CurrentFilePicker() != nullptr ? CurrentFilePicker()->PickFile(request) : std::string();
}

}  // namespace velundra::platform
