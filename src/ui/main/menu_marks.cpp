/*
 * Holds the checked, enabled and caption state of each named main-window item in one ordered map,
 * seeded from the menu bar table plus the window marks. Every real change is reported through
 * onChange. Every accessor goes through At, so an unknown name throws instead of quietly creating
 * an entry.
 */
#include "ui/main/menu_marks.h"

#include <stdexcept>

#include "ui/main/menu_bar.h"

namespace velundra::ui {

MenuMarks::MenuMarks() {
    for (const MenuEntry& entry : MenuBarTable()) {
        // Separators carry no state and get no entry, so asking about one throws like any unknown
        // name.
        if (entry.kind != MenuKind::Separator) {
            marks_[std::string(entry.name)] = Mark{false, entry.enabled, std::string(entry.caption)};
        }
    }
    // The window marks take the Mark defaults: unchecked, enabled, with an empty caption.
    for (std::string_view name : kWindowMarks) {
        marks_[std::string(name)] = Mark{};
    }
    // The output goes to the root of the drive until the options say otherwise.
    marks_["Option1"].checked = true;
    marks_["Option1"].caption = "Root of Drive";
    marks_["Option2"].caption = "My Documents";
}

bool MenuMarks::Checked(std::string_view name) const {
    return At(name).checked;
}

bool MenuMarks::Enabled(std::string_view name) const {
    return At(name).enabled;
}

void MenuMarks::SetChecked(std::string_view name, bool checked) {
    Mark& mark = At(name);
    // Setting the value it already has is silent: onChange fires only when the stored state
    // actually changes.
    if (mark.checked != checked) {
        mark.checked = checked;
        if (onChange) {
            onChange(std::string(name));
        }
    }
}

void MenuMarks::SetEnabled(std::string_view name, bool enabled) {
    Mark& mark = At(name);
    if (mark.enabled != enabled) {
        mark.enabled = enabled;
        if (onChange) {
            onChange(std::string(name));
        }
    }
}

const std::string& MenuMarks::Caption(std::string_view name) const {
    return At(name).caption;
}

void MenuMarks::SetCaption(std::string_view name, std::string caption) {
    Mark& mark = At(name);
    if (mark.caption != caption) {
        mark.caption = std::move(caption);
        if (onChange) {
            onChange(std::string(name));
        }
    }
}

bool MenuMarks::Has(std::string_view name) const {
    // The std::less<> comparator lets find take the string_view directly, with no temporary
    // string.
    return marks_.find(name) != marks_.end();
}

MenuMarks::Mark& MenuMarks::At(std::string_view name) {
    auto it = marks_.find(name);
    if (it == marks_.end()) {
        throw std::out_of_range("The main window has no item named " + std::string(name));
    }
    return it->second;
}

const MenuMarks::Mark& MenuMarks::At(std::string_view name) const {
    // Shares the lookup and the throw with the non-const overload; that overload only reads the
    // map, so the cast writes nothing.
    return const_cast<MenuMarks*>(this)->At(name);
}

}  // namespace velundra::ui
