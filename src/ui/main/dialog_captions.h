#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_file.h"

namespace velundra::ui {

// Where a dialog's caption entry goes.
enum class CaptionTarget {
    Caption,  // the control's caption (a window's title, a page's tab, a menu's title)
    ToolTip,
    Text,     // the text of an edit box
};

// Entry number that stands for the recovery button's run-time text, not an array entry.
inline constexpr std::size_t kRecoveryCaptionEntry = 1000;

// One entry of a dialog's caption array and the control that shows it. An empty control
// is the window itself. A row with onlyOver applies only while the control shows that
// design text: a button whose caption the window switches itself keeps the other one. A
// row with from takes its entry from that window's array (a button named after the window
// it opens).
struct DialogCaptionRow {
    std::size_t entry;
    std::string_view control;
    CaptionTarget target{CaptionTarget::Caption};
    std::string_view onlyOver{};
    std::optional<CaptionWindow> from{};
};

// The rows of a dialog's caption array, in the order they are applied. Entries the table
// leaves out keep their design texts in every language.
std::span<const DialogCaptionRow> DialogCaptionRows(CaptionWindow window);

// A text to put on one control of a dialog.
struct DialogCaption {
    std::string control;  // empty: the window
    CaptionTarget target;
    std::string text;
    std::string onlyOver;
};

// The dialog's captions from the language texts in force (LanguageCaptions, and the
// recovery button's text from WizardTexts).
std::vector<DialogCaption> DialogCaptions(CaptionWindow window);

}  // namespace velundra::ui
