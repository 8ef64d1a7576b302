#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra::ui {

// Whether a job start takes the main window into the notification area: the outside front
// end's request when it started the program, else the option "Minimize to system tray".
bool GoesToTray(bool frontEndStart, bool frontEndMinimize, std::int16_t minimizeOption);

// The popup menu of the tray icon as a list of items, each with its caption and key. Item 0
// exists from the start with an empty caption; the first item added takes it.
class TrayMenu {
public:
    struct Item {
        std::string caption;
        std::string key;
    };

    TrayMenu() : items_(1) {}

    // Adds an item (the first call takes item 0) and returns its index; asDefault makes it
    // the default (bold) item.
    int AddMenuItem(const std::string& caption, const std::string& key, bool asDefault);
    // Index 0 only loses its caption; a later item goes, and the items after it move up one.
    void RemoveMenuItem(int index);
    bool ValidIndex(int index) const {
        return index >= 0 && index < static_cast<int>(items_.size());
    }
    // The default item; an index outside the menu makes item 0 the default.
    int DefaultMenuIndex() const { return defaultIndex_; }
    void SetDefaultMenuIndex(int index) { defaultIndex_ = ValidIndex(index) ? index : 0; }

    const std::vector<Item>& Items() const { return items_; }

private:
    std::vector<Item> items_;
    bool firstTaken_{false};
    int defaultIndex_{0};
};

// The key of the item that brings the window back, and of the one that stops the job too.
inline constexpr const char* kTrayRestoreKey = "open";
inline constexpr const char* kTrayStopKey = "stop";

// The menu the main window gives its tray icon: "Restore" and "Stop Processing", the
// latter the default.
TrayMenu MainWindowTrayMenu();

}  // namespace velundra::ui
