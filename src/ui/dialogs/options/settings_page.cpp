/*
 * Provides the behaviour every settings page shares. Load picks the saved options or the defaults
 * through LoadGateOpen and then stores the lists. Close stores the lists and the page's extras and
 * marks the page closed once, so any later Load reads the saved options. Check boxes and option
 * buttons write their option at once. NumberList and TextList bind a list to its saved position
 * field and to a writer for the selected item's value.
 */
#include "ui/dialogs/options/settings_page.h"

#include <stdexcept>

#include "core/log_writers.h"
#include "core/registry.h"
#include "core/saved_settings.h"

namespace velundra::ui::options {

// Returns empty for -1 or any other position outside the items.
std::string ListControl::Text() const {
    if (selected < 0 || selected >= static_cast<int>(items.size())) {
        return {};
    }
    return items[static_cast<std::size_t>(selected)];
}

// For example, (10, 250, 10) gives "10", "20" ... "250", 25 items. A from greater than to gives an
// empty list.
std::vector<std::string> NumberItems(int from, int to, int step) {
    std::vector<std::string> items;
    for (int n = from; n <= to; n += step) {
        items.push_back(std::to_string(n));
    }
    return items;
}

bool LoadGateOpen(bool closedOnce) {
    // The program writes 1 (saving off) or 2 (on); any other number is no saved state, so
    // it must not make the pages show an empty record as if it were the user's.
    return closedOnce || getdword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings") == 2;
}

SettingsPage::SettingsPage(std::string name, std::string caption)
    : name_(std::move(name)), caption_(std::move(caption)) {}

void SettingsPage::Load() {
    if (LoadGateOpen(closedOnce_)) {
        LoadSaved();
    } else {
        LoadDefaults();
    }
    // Storing right after the load keeps each value option matched to its list. For example, the
    // AC3 position 3 writes 40 to the threshold.
    StoreLists();
}

void SettingsPage::Close(bool programEnding) {
    if (programEnding) {
        // Returns before storing, so closedOnce_ also stays as it was.
        return;
    }
    StoreLists();
    StoreOnClose();
    // Set after storing, so every later Load takes the saved options whatever Save_Settings holds.
    closedOnce_ = true;
}

void SettingsPage::ClickCheck(std::size_t index) {
    CheckControl& check = checks.at(index);
    // A check box without a field keeps its value in the record only.
    if (check.field != nullptr) {
        Options().*check.field = static_cast<std::int16_t>(check.value);
    }
}

void SettingsPage::ClickOption(int index) {
    // The selection is set before OptionSelected, so the page's override sees the new choice.
    options.selected = index;
    OptionSelected(index);
}

// Pages without buttons ignore presses.
void SettingsPage::PressButton(std::size_t /*index*/) {}

void SettingsPage::SelectSaved(ListControl& list) {
    // position is a member pointer to a 16-bit option, read from the shared Options() record.
    const int position = Options().*list.position;
    if (position >= 0 && position < static_cast<int>(list.items.size())) {
        list.selected = position;
        return;
    }
    // Only an edited store holds such a position; the page's default keeps the list usable.
    list.selected = list.defaultPosition;
    WLOG("Stored " + list.savedAs + " position " + std::to_string(position) +
         " is outside its list on the " + name_ + " page: position " +
         std::to_string(list.defaultPosition) + " (" + list.Text() + ") is used");
}

void SettingsPage::StoreLists() {
    S& o = Options();
    for (ListControl& list : lists) {
        // Position -1 means nothing is selected; neither option is written.
        if (list.selected < 0) {
            continue;  // a list the page does not fill itself, with nothing in it
        }
        if (list.position != nullptr) {
            o.*list.position = static_cast<std::int16_t>(list.selected);
        }
        if (list.storeValue) {
            // storeValue is empty for a list made without NumberList or TextList; only its
            // position is stored then.
            list.storeValue(o, list.Text());
        }
    }
}

void SettingsPage::SetCheck(std::size_t index, int value) {
    checks.at(index).value = value;
    // Going through the virtual ClickCheck runs a page's override as well, such as CustomPage
    // enabling its list.
    ClickCheck(index);
}

// The first list with the name wins; a missing name throws logic_error.
ListControl& SettingsPage::List(std::string_view name) {
    for (ListControl& list : lists) {
        if (list.name == name) {
            return list;
        }
    }
    throw std::logic_error("no list " + std::string(name));
}

std::size_t SettingsPage::CheckIndex(std::string_view name) const {
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (checks[i].name == name) {
            return i;
        }
    }
    throw std::logic_error("no check box " + std::string(name));
}

ListControl NumberList(std::string name, std::string savedAs, std::vector<std::string> items,
                       std::int16_t S::*position, std::int16_t S::*value, int defaultPosition) {
    ListControl list{std::move(name), std::move(savedAs), std::move(items), position, {},
                     defaultPosition};
    // The item's text is parsed as a decimal number; the lists' items are numbers made by
    // NumberItems or given as digits.
    list.storeValue = [value](S& o, const std::string& text) {
        o.*value = static_cast<std::int16_t>(std::stoi(text));
    };
    return list;
}

ListControl TextList(std::string name, std::string savedAs, std::vector<std::string> items,
                     std::int16_t S::*position, std::string S::*value, int defaultPosition) {
    ListControl list{std::move(name), std::move(savedAs), std::move(items), position, {},
                     defaultPosition};
    // The item's text is stored exactly as shown.
    list.storeValue = [value](S& o, const std::string& text) { o.*value = text; };
    return list;
}

}  // namespace velundra::ui::options
