#pragma once

#include <set>
#include <string>
#include <vector>

class QWidget;

namespace velundra::testing {

// What a window's captions may do that the check would otherwise count as a fault.
struct WindowCheckRules {
    // Controls that show no caption of their own: value labels the window fills later,
    // check boxes and picture buttons drawn without a caption.
    std::set<std::string> noCaption;
    // Texts that are names of the program's own (settings keys): a control showing one shows
    // a name where a caption belongs.
    std::set<std::string> keyNames;
};

// The faults a user sees on a shown window, one line each ("Label3: caption cut off"):
// a visible label, button, check box, option button, frame or tab with an empty caption
// (unless the rules allow it or it shows a picture), a caption equal to the control's
// object name or to a key name, a control the language file cannot name (no object name),
// a caption or shown text wider or taller than its control by the control's font metrics,
// menu items without a caption or captioned with their object name, a tab bar that needs
// its scroll arrows, and a menu bar that needs its overflow arrow. The window must have
// been shown and its layout settled.
std::vector<std::string> CheckWindow(QWidget* window, const WindowCheckRules& rules = {});

// The saved settings' value names, for the rules' key names.
std::set<std::string> SettingsKeyNames();

}  // namespace velundra::testing
