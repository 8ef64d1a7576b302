#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace velundra::ui::options {

using S = Settings_Properties;

// A drop-down list of a settings page and the pair of options it edits: the position (saved)
// and the value of the selected item (derived from the list, never saved).
struct ListControl {
    std::string name;  // designer name, "Combo1"
    std::string savedAs;  // the saved value of the position, named in the log
    std::vector<std::string> items;
    std::int16_t S::*position{nullptr};
    std::function<void(S&, const std::string&)> storeValue;
    int defaultPosition{0};
    int selected{-1};
    bool enabled{true};

    std::string Text() const;
};

// A check box that writes its option at once when clicked.
struct CheckControl {
    std::string name;
    std::int16_t S::*field{nullptr};
    int value{0};
    bool enabled{true};
};

// One group of option buttons ("Option1" ...): the selected one (-1 none) and which are
// enabled, one entry per button.
struct OptionGroup {
    int selected{-1};
    std::vector<bool> enabled;

    int Count() const { return static_cast<int>(enabled.size()); }
};

struct ButtonControl {
    std::string name;
    bool enabled{true};
};

struct TextControl {
    std::string name;
    std::string text{};
    bool enabled{true};
};

// "1", "2" ... as the lists show numbers.
std::vector<std::string> NumberItems(int from, int to, int step = 1);

// Whether a page shows the saved options (open) or writes its built-in defaults: the saved
// options are on ("Save_Settings" exactly 2, as the main window's load reads them), or the
// page was closed once already.
bool LoadGateOpen(bool closedOnce);

// The state of a settings page's controls, without a window: the window mirrors it, and
// tells it of the user's clicks. What the page shows (captions, frames, labels) is its
// layout (page_layouts.h). Lists reach the options only at the load and at the close;
// check boxes and option buttons write their option at once.
class SettingsPage {
  public:
    SettingsPage(std::string name, std::string caption);
    virtual ~SettingsPage() = default;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }

    // Once at program start, after the saved options were read.
    void Load();
    // The user closed the page: the lists are stored and the page counts as closed once.
    // At the program's end (programEnding) nothing is stored.
    void Close(bool programEnding);
    bool ClosedOnce() const { return closedOnce_; }

    // The user's actions.
    virtual void ClickCheck(std::size_t index);
    virtual void ClickOption(int index);
    virtual void PressButton(std::size_t index);

    std::vector<ListControl> lists;
    std::vector<CheckControl> checks;
    OptionGroup options;
    std::vector<ButtonControl> buttons;
    std::vector<TextControl> texts;

    // Asks the window to show another page (the Encoder page's "GOP Details" and the like).
    std::function<void(std::string_view page)> showPage;

  protected:
    virtual void LoadSaved() = 0;
    virtual void LoadDefaults() = 0;
    // Anything a page stores at the close besides its lists.
    virtual void StoreOnClose() {}
    // Called by ClickOption after the option was selected.
    virtual void OptionSelected(int /*index*/) {}

    // Selects the list's saved position; one outside the list selects the default position
    // and is written to the main log.
    void SelectSaved(ListControl& list);
    void SelectDefault(ListControl& list) { list.selected = list.defaultPosition; }
    void StoreLists();
    // Sets a check box as the loader does: like a click, it writes the option.
    void SetCheck(std::size_t index, int value);
    ListControl& List(std::string_view name);
    std::size_t CheckIndex(std::string_view name) const;

  private:
    std::string name_;
    std::string caption_;
    bool closedOnce_{false};
};

// A list of numbers whose value is stored as a 16-bit number.
ListControl NumberList(std::string name, std::string savedAs, std::vector<std::string> items,
                       std::int16_t S::*position, std::int16_t S::*value, int defaultPosition);
// A list of texts whose value is stored as the text itself.
ListControl TextList(std::string name, std::string savedAs, std::vector<std::string> items,
                     std::int16_t S::*position, std::string S::*value, int defaultPosition);

}  // namespace velundra::ui::options
