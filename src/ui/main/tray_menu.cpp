/*
 * Keeps the tray menu as a list whose item 0 exists from construction. The first AddMenuItem fills
 * that item and each later call appends, so the first call returns 0 and the second returns 1.
 */
#include "ui/main/tray_menu.h"

namespace velundra::ui {

bool GoesToTray(bool frontEndStart, bool frontEndMinimize, std::int16_t minimizeOption) {
    // A front-end start ignores the saved option entirely; otherwise any nonzero option, not only
    // 1, means the tray.
    return frontEndStart ? frontEndMinimize : minimizeOption != 0;
}

int TrayMenu::AddMenuItem(const std::string& caption, const std::string& key, bool asDefault) {
    int index = 0;
    if (firstTaken_) {
        items_.push_back({});
        index = static_cast<int>(items_.size()) - 1;
    }
    firstTaken_ = true;
    items_[static_cast<std::size_t>(index)] = {caption, key};
    if (asDefault) {
        defaultIndex_ = index;
    }
    return index;
}

void TrayMenu::RemoveMenuItem(int index) {
    if (!ValidIndex(index)) {
        return;
    }
    if (index == 0) {
        items_[0].caption.clear();
        return;
    }
    items_.erase(items_.begin() + index);
    if (!ValidIndex(defaultIndex_)) {
        defaultIndex_ = 0;
    }
}

TrayMenu MainWindowTrayMenu() {
    TrayMenu menu;
    menu.AddMenuItem("Restore", kTrayRestoreKey, true);
    menu.AddMenuItem("Stop Processing", kTrayStopKey, true);
    return menu;
}

}  // namespace velundra::ui
