#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velundra::ui {

enum class MenuKind {
    Menu,       // a menu or submenu; its entries name it as their parent
    Check,      // an item that carries a check mark
    Command,    // an item that only acts
    Label,      // a caption line without a handler
    Separator,  // a line between groups; no name
};

// One entry of the main window's menu bar, in the order the bar shows them.
struct MenuEntry {
    std::string_view name;  // the control's name, also the object name of its action
    std::string_view caption;
    std::string_view parent;  // the menu that holds it; empty for a top-level menu
    MenuKind kind;
    bool enabled{true};  // as the window is designed
};

// Every entry of the menu bar. Items of a control array are named by the array and the
// index: "Profile0", "matricies10", "GUIs7".
std::span<const MenuEntry> MenuBarTable();

// The name of item index of a control array.
std::string Indexed(std::string_view array, int index);

// The window's controls that the load and the handlers mark besides the menu items: the
// two output-location option buttons and the test-run check box.
inline constexpr std::string_view kWindowMarks[] = {"Option1", "Option2", "Check1"};

}  // namespace velundra::ui
