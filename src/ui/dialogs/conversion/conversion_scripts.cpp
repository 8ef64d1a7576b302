/*
 * Implements ConversionEditor, the window-free state behind the conversion window: four script
 * texts plus a duration choice (drop/add or keep-all) and a rate-function choice (ConvertFPS or
 * ChangeFPS), mirrored in the shared Options() and Run() records. Load reads the saved set from
 * the registry key, or takes the built-in scripts when its Version value is empty, and only then
 * accepts option clicks. A click rewrites all four texts through the conversion_rewrites functions
 * and copies them into the options. Save writes texts and choices to the key, RestoreSaved reads
 * them back, and ResetDefault restores the built-ins and deletes the key.
 */
#include "ui/dialogs/conversion/conversion_scripts.h"

#include <filesystem>
#include <limits>

#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "ui/dialogs/avisynth/script_templates.h"

namespace velundra::ui::conversion {
namespace {

// Module name passed with each handler's name to the error wrappers.
constexpr char kConversionScriptsModule[] = "Conversion";

// A LoadPlugin line for kerneldeint.dll in the new.avs folder under the program folder, with the
// path passed through ToolPath.
std::string KernelDeintLine() {
    return "LoadPlugin(\"" +
           platform::ToolPath(
               (platform::ProgramFolder() / "new.avs" / "kerneldeint.dll").string()) +
           "\")";
}

}  // namespace

// Scripts in keep-all form with \r\n line ends: AssumeFPS sets the rate, and the Kernelbob and
// field lines are commented out so drop/add can switch them on by removing the #. The two
// interlaced scripts, boxes 1 and 3, start with the deinterlacer plugin; the film script has no
// field lines at all.
Scripts DefaultScriptTexts() {
    const std::string fields = "#SeparateFields()\r\n#SelectEvery(4,0,3)\r\n#Weave()\r\n";
    const std::string bob = "#Kernelbob(order=1, sharp=true, twoway=true, threshold=0)\r\n";
    return {
        KernelDeintLine() + "\r\n" + bob +
            "LanczosResize(720,480)\r\nConvertToYUY2(interlaced=true)\r\nAssumeFPS(29.97)\r\n" +
            fields + "AddAudio()",
        "LanczosResize(720,480)\r\nConvertToYUY2()\r\nAssumeFPS(29.97)\r\n" + fields + "AddAudio()",
        KernelDeintLine() + "\r\n" + bob +
            "LanczosResize(720,576)\r\nConvertToYUY2(interlaced=true)\r\nAssumeFPS(25)\r\n" +
            fields + "AddAudio()",
        "LanczosResize(720,576)\r\nConvertToYUY2()\r\nAssumeFPS(25)\r\nAddAudio()",
    };
}

// Each pair of options comes from one flag, so exactly one of each pair is selected; numbers
// outside 1 to 4 are never selected.
bool ConversionEditor::Selected(int option) const {
    switch (option) {
        case kDropAdd:
            return dropAdd_;
        case kKeepAll:
            return !dropAdd_;
        case kConvertFps:
            return convertFps_;
        case kChangeFps:
            return !convertFps_;
        default:
            return false;
    }
}

bool ConversionEditor::Enabled(int option) const {
    // The frame-rate function matters only when frames are dropped and added.
    return option == kConvertFps || option == kChangeFps ? dropAdd_ : true;
}

// TextToSettings writes the loaded texts into the options; loaded_ is set last, so ClickOption
// ignores any click that comes earlier.
void ConversionEditor::Load() {
    LoadText();
    TextToSettings();
    loaded_ = true;
}

// The defaults branch passes textsOnly because DefaultScripts has already selected its choices;
// the saved branch lets SettingsToText select them from the records just read.
void ConversionEditor::LoadText() {
    OnErrorEnd(Proc{kConversionScriptsModule, "LoadText"}, [&] {
        if (getstring(HKEY_CURRENT_USER, kConversionKey, avisynth::kVersionValue).empty()) {
            DefaultScripts();
            SettingsToText(true);
        } else {
            RegistryToSettings();
            SettingsToText(false);
        }
    });
}

// Each Select is paired with the record it mirrors, ChangeFPS with ConvertFPS = 0 and keep-all
// with ConvertAudio = true, which fits the keep-all form of the default texts.
void ConversionEditor::DefaultScripts() {
    OnErrorEnd(Proc{kConversionScriptsModule, "DefaultScripts"}, [&] {
        Select(kChangeFps);
        Options().ConvertFPS = 0;
        Select(kKeepAll);
        Run().ConvertAudio = true;
        const Scripts defaults = DefaultScriptTexts();
        for (std::size_t i = 0; i < kScriptBoxes.size(); ++i) {
            Options().*kScriptBoxes[i].field = defaults[i];
        }
    });
}

void ConversionEditor::RegistryToSettings() {
    OnErrorEnd(Proc{kConversionScriptsModule, "RegistryToSettings"}, [&] {
        Settings_Properties& o = Options();
        for (const ScriptBox& box : kScriptBoxes) {
            o.*box.field = getstring(HKEY_CURRENT_USER, kConversionKey, box.value);
        }
        o.Avisynth_Version = getstring(HKEY_CURRENT_USER, kConversionKey, avisynth::kVersionValue);
        // ConvertAudio counts as keep-all only when stored as 1; any other number, such as 0 or 2,
        // reads as drop/add.
        Run().ConvertAudio = getdword(HKEY_CURRENT_USER, kConversionKey, "ConvertAudio") == 1;
        const std::int32_t fps = getdword(HKEY_CURRENT_USER, kConversionKey, "ConvertFPS");
        // A number the option cannot hold (the key edited by hand) must not stop every later
        // start: it reads as ChangeFPS.
        if (fps < std::numeric_limits<std::int16_t>::min() ||
            fps > std::numeric_limits<std::int16_t>::max()) {
            // For example, a stored 70000 is above 32767, so it is logged and read as 0.
            WLOG("Saved ConvertFPS = " + std::to_string(fps) + " is out of range: read as 0");
            o.ConvertFPS = 0;
        } else {
            o.ConvertFPS = static_cast<std::int16_t>(fps);
        }
    });
}

void ConversionEditor::SettingsToText(bool textsOnly) {
    OnErrorEnd(Proc{kConversionScriptsModule, "SettingsToText"}, [&] {
        if (!textsOnly) {
            // Any nonzero ConvertFPS, not only 1, selects ConvertFPS.
            Select(Options().ConvertFPS == 0 ? kChangeFps : kConvertFps);
            Select(Run().ConvertAudio ? kKeepAll : kDropAdd);
        }
        for (std::size_t i = 0; i < kScriptBoxes.size(); ++i) {
            texts_[i] = Options().*kScriptBoxes[i].field;
        }
    });
}

void ConversionEditor::TextToSettings() {
    OnErrorEnd(Proc{kConversionScriptsModule, "TextToSettings"}, [&] {
        for (std::size_t i = 0; i < kScriptBoxes.size(); ++i) {
            Options().*kScriptBoxes[i].field = texts_[i];
        }
    });
}

// 1 and 2 set the duration flag; 3 sets the rate flag and 4 clears it.
void ConversionEditor::Select(int option) {
    if (option == kDropAdd || option == kKeepAll) {
        dropAdd_ = option == kDropAdd;
    } else {
        convertFps_ = option == kConvertFps;
    }
}

void ConversionEditor::ClickOption(int option) {
    if (!loaded_ || Selected(option) || !Enabled(option)) {
        return;
    }
    switch (option) {
        case kDropAdd:
            // With ChangeFPS chosen, drop/add turns box 1's AssumeFPS(29.97) into ChangeFPS(59.94)
            // and #SeparateFields() into SeparateFields(); box 4, which has no SeparateFields,
            // gets ChangeFPS(25).
            ToDropAdd(texts_, convertFps_);
            Run().ConvertAudio = false;
            break;
        case kKeepAll:
            ToKeepAll(texts_, convertFps_);
            Run().ConvertAudio = true;
            break;
        case kConvertFps:
        case kChangeFps:
            // The Enabled guard has passed, so dropAdd_ is true here and one rate function
            // replaces the other; for example, clicking ConvertFPS turns ChangeFPS(59.94) into
            // ConvertFPS(59.94).
            ToRateFunction(texts_, dropAdd_, option == kConvertFps);
            Options().ConvertFPS = option == kConvertFps ? 1 : 0;
            break;
        default:
            return;
    }
    // The flag changes only after the rewrite, which read the old choice. altered_ is set only
    // here, so edits to the boxes alone do not make Close ask.
    Select(option);
    TextToSettings();
    altered_ = true;
}

void ConversionEditor::Edit(std::size_t box, std::string text) {
    // at throws for a box outside 0 to 3 before anything changes; the option field is then written
    // at once, so readers of the options see the edit.
    texts_.at(box) = std::move(text);
    Options().*kScriptBoxes[box].field = texts_[box];
}

void ConversionEditor::Close() {
    // The texts reach the options even when nothing was altered and no question is asked.
    TextToSettings();
    if (!altered_) {
        return;
    }
    platform::MessageRequest question{std::string(kAlteredQuestion), "",
                                      platform::MessageButtons::YesNo,
                                      platform::MessageIcon::Question};
    question.raisedByUser = true;
    if (platform::View().ShowMessage(question) == platform::MessageAnswer::Yes) {
        Save();
    }
}

void ConversionEditor::Save() {
    // Copies the boxes into the options first, so the saved scripts are the ones on screen.
    TextToSettings();
    const Settings_Properties& o = Options();
    savestring(HKEY_CURRENT_USER, kConversionKey, avisynth::kVersionValue, o.Avisynth_Version);
    for (const ScriptBox& box : kScriptBoxes) {
        savestring(HKEY_CURRENT_USER, kConversionKey, box.value, o.*box.field);
    }
    SaveDword(HKEY_CURRENT_USER, kConversionKey, "ConvertAudio", Run().ConvertAudio ? 1 : 0);
    SaveDword(HKEY_CURRENT_USER, kConversionKey, "ConvertFPS", o.ConvertFPS);
}

void ConversionEditor::RestoreSaved() {
    // Without a non-empty Version value there is no saved set and nothing changes.
    if (!getstring(HKEY_CURRENT_USER, kConversionKey, avisynth::kVersionValue).empty()) {
        RegistryToSettings();
        SettingsToText(false);
    }
}

void ConversionEditor::ResetDefault() {
    platform::MessageRequest question{
        MessageText(avisynth::kResetQuestionEntry, avisynth::kResetQuestion), "Velundra",
        platform::MessageButtons::OkCancel, platform::MessageIcon::Information};
    question.raisedByUser = true;
    // Any answer but OK leaves texts, choices and the key as they were.
    if (platform::View().ShowMessage(question) != platform::MessageAnswer::Ok) {
        return;
    }
    // DefaultScripts sets the records and choices, and SettingsToText(false) shows them. Deleting
    // the key afterwards leaves no saved set for RestoreSaved or the next start.
    DefaultScripts();
    SettingsToText(false);
    DeleteKey(HKEY_CURRENT_USER, kConversionKey);
}

}  // namespace velundra::ui::conversion
