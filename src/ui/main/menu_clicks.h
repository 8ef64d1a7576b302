#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// A menu item's click handler (its control name followed by "_Click").
struct MenuClick {
    std::string_view item;
    std::function<void(MenuMarks&)> handler;
};

// The handlers of the options menu's switches, radio families, dialogs and web page.
std::span<const MenuClick> OptionItemClicks();
// The handlers of the authoring-tool items.
std::span<const MenuClick> AuthoringItemClicks();
// The handlers of the tool-path pickers.
std::span<const MenuClick> ToolPickerClicks();
// The handlers of the help items and of the item that mails the logs to support.
std::span<const MenuClick> HelpItemClicks();

// Runs the handler of the clicked item; false when the item has none (yet).
bool ClickMenuItem(MenuMarks& marks, std::string_view item);

}  // namespace velundra::ui
