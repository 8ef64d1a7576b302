/*
 * Holds, in function-local statics, the callbacks each window registers for itself, so the code
 * that loads, shows or enables a window reaches it only through these tables. Every caller checks
 * whether a callback is set. When it is not, the caller writes a log line instead, or marks the
 * authoring as failed. The enabled flag is kept here apart from the hooks.
 */
#include "ui/main/window_hooks.h"

#include <array>
#include <string>

#include "core/log_writers.h"
#include "core/settings.h"

namespace velundra::ui {
namespace {

// Relies on Wizard being the last enumerator: its value 10 plus 1 gives 11 slots, one per Dialog.
constexpr std::size_t kDialogCount = static_cast<std::size_t>(Dialog::Wizard) + 1;

std::array<DialogHooks, kDialogCount>& Registered() {
    // Built on first call, so its construction does not depend on the initialisation order of
    // other statics.
    static std::array<DialogHooks, kDialogCount> hooks;
    return hooks;
}

std::function<void()>& Test() {
    static std::function<void()> test;
    return test;
}

// The load order of the option dialogs and the main log's line before each (two have none).
struct DialogLoad {
    Dialog dialog;
    std::string_view line;
};
// Nine of the eleven dialogs: CustomMatrix and Wizard are never loaded here, and Encoder and
// Conversion load without a log line.
constexpr DialogLoad kLoadOrder[] = {
    {Dialog::AC3Correction, "Load AC3Correction"},
    {Dialog::Avisynth, "Load Avisynth"},
    {Dialog::Custom, "Load Custom"},
    {Dialog::Default, "Load Default"},
    {Dialog::Encoder, ""},
    {Dialog::GOP, "Load GOP"},
    {Dialog::Matrix, "Load Matrix"},
    {Dialog::Quality, "Load Quality"},
    {Dialog::Conversion, ""},
};

}  // namespace

std::string_view DialogName(Dialog dialog) {
    // Indexed by the enum's value, so the names must stay in the enum's order.
    constexpr std::array<std::string_view, kDialogCount> kNames = {
        "AC3Correction", "Avisynth", "Custom", "Default",      "Encoder", "GOP",
        "Matrix",        "Quality",  "Conversion", "CustomMatrix", "Wizard"};
    return kNames[static_cast<std::size_t>(dialog)];
}

void RegisterDialog(Dialog dialog, DialogHooks hooks) {
    Registered()[static_cast<std::size_t>(dialog)] = std::move(hooks);
}

void LoadOptionDialogs() {
    for (const DialogLoad& step : kLoadOrder) {
        if (!step.line.empty()) {
            WLOG(step.line);
        }
        const DialogHooks& hooks = Registered()[static_cast<std::size_t>(step.dialog)];
        if (hooks.load) {
            hooks.load();
        } else {
            WLOG(std::string(DialogName(step.dialog)) + " window not available: nothing loaded");
        }
    }
}

void ShowDialog(Dialog dialog, bool modal) {
    const DialogHooks& hooks = Registered()[static_cast<std::size_t>(dialog)];
    if (hooks.show) {
        hooks.show(modal);
    } else {
        WLOG(std::string(DialogName(dialog)) + " window not available: nothing shown");
    }
}

namespace {
bool dialogsEnabled = true;
}  // namespace

void SetDialogsEnabled(bool enabled) {
    dialogsEnabled = enabled;
    // Every registered window with an enable hook is told, and the others are skipped. The flag is
    // set first, so DialogsEnabled already answers the new state while the hooks run.
    for (const DialogHooks& hooks : Registered()) {
        if (hooks.enable) {
            hooks.enable(enabled);
        }
    }
}

bool DialogsEnabled() { return dialogsEnabled; }

void SetSoftEncodeTest(std::function<void()> test) {
    Test() = std::move(test);
}

void SoftEncodeTest() {
    if (Test()) {
        Test()();
    } else {
        // Goes to the log list, not to the main log used by the other fallbacks.
        LogWindow("SoftEncode stability test not available in this version", false);
    }
}

static std::function<void()>& PauseWindow() {
    static std::function<void()> show;
    return show;
}

void SetScenaristPauseWindow(std::function<void()> show) {
    PauseWindow() = std::move(show);
}

void ShowScenaristPauseWindow() {
    if (PauseWindow()) {
        PauseWindow()();
    } else {
        WLOG("Authoring pause window not available: the authoring counts as failed");
        Run().ScriptFailure = true;
    }
}

static std::function<void()>& RecoveryWindow() {
    static std::function<void()> show;
    return show;
}

void SetRecoveryWindow(std::function<void()> show) {
    RecoveryWindow() = std::move(show);
}

void ShowRecoveryWindow() {
    if (RecoveryWindow()) {
        RecoveryWindow()();
    } else {
        WLOG("Recovery window not available: nothing shown");
    }
}

}  // namespace velundra::ui
