#pragma once

#include <functional>
#include <string_view>

namespace velundra::ui {

// The option dialogs, the custom matrix editor and the wizard, which the menu handlers show
// and the load loads hidden. Each is registered once its window exists.
enum class Dialog {
    AC3Correction,
    Avisynth,
    Custom,
    Default,
    Encoder,
    GOP,
    Matrix,
    Quality,
    Conversion,
    CustomMatrix,
    Wizard,
};

std::string_view DialogName(Dialog dialog);

struct DialogHooks {
    // Loads the dialog hidden; its load writes its defaults or derived values into the
    // options record.
    std::function<void()> load;
    // Shows it, modal or not.
    std::function<void(bool modal)> show;
    // Enables or disables the window's controls (no option may change while a job runs).
    std::function<void(bool enabled)> enable{};
};

// Registers a dialog's window (empty hooks: none).
void RegisterDialog(Dialog dialog, DialogHooks hooks);

// The hooks of a modeless window that loads itself: shown, it comes to the front with the
// focus, whatever the caller asked.
template <typename Window>
DialogHooks ModelessWindowHooks(Window& window) {
    return {[&window] { window.Load(); },
            [&window](bool) {
                window.show();
                window.raise();
                window.activateWindow();
            },
            [&window](bool enabled) { window.setEnabled(enabled); }};
}

// The load's step that loads the option dialogs hidden, in their fixed order, each after
// its line in the main log.
void LoadOptionDialogs();

// Shows a dialog; one that is not registered yet is told in the main log and nothing opens.
void ShowDialog(Dialog dialog, bool modal);

// The option dialogs are usable (false while a job runs).
void SetDialogsEnabled(bool enabled);
bool DialogsEnabled();

// SoftEncode's stability test, registered with it; until then asking for it is told in the
// log list.
void SetSoftEncodeTest(std::function<void()> test);
void SoftEncodeTest();

// The authoring pause window, registered with it: shows it modal and returns once the user
// has answered (the answer is the run state's ScriptFailure). Until one is registered the
// pause cannot be answered, and the authoring counts as failed rather than pass unseen.
void SetScenaristPauseWindow(std::function<void()> show);
void ShowScenaristPauseWindow();

// The recovery window, registered with it: its menu item shows it modal. Until one is
// registered the item is told in the main log.
void SetRecoveryWindow(std::function<void()> show);
void ShowRecoveryWindow();

}  // namespace velundra::ui
