/*
 * Moves one set of frame-server templates between three places: the editor's texts and checks, the
 * program's options, and the registry key kAvsKey. Load fills the options from the saved set or
 * the defaults, then the texts, and finally copies the texts back into the options. Save copies
 * the texts into the options and writes the whole set to the key. The two resets refill the
 * options and then the texts. Ticking or clearing the hybrid or telecine switch rewrites that
 * fragment's decimation call in place.
 */
#include "ui/dialogs/avisynth/script_templates.h"

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra::ui::avisynth {
namespace {

constexpr char kScriptTemplatesModule[] = "Avisynth";

// A file of the program folder as the frame server reads it, in quotes.
std::string Quoted(const std::filesystem::path& relative) {
    // The program folder joined with the relative path, converted by ToolPath, and wrapped in
    // double quotes.
    return "\"" + platform::ToolPath((platform::ProgramFolder() / relative).string()) + "\"";
}

std::string DecombLine() {
    return "LoadPlugin(" + Quoted("new.avs/decomb.dll") + ")";
}

}  // namespace

std::string ReplaceEvery(std::string text, std::string_view from, std::string_view to) {
    // An empty from would match at the same place forever when to is empty as well, so the text is
    // returned unchanged.
    if (from.empty()) {
        return text;
    }
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Skips past the inserted text. For example, replacing "Decimate()" with
        // "Decimate(cycle=5)" cannot match inside what was just put in.
        at += to.size();
    }
    return text;
}

void DefaultScripts(Settings_Properties& o) {
    OnErrorEnd(Proc{kScriptTemplatesModule, "DefaultScripts"}, [&] {
        o.Avisynth_Header = "import(" + Quoted("new.avs/addaudio.avs") + ")\r\nLoadPlugin(" +
                            Quoted("new.dvd2avi/mpeg2dec3dg.dll") + ")";
        o.Avisynth_Footer_Interlaced = "AddAudio()\r\nConvertToYUY2(interlaced=true)";
        o.Avisynth_Footer_Progressive = "AddAudio()\r\nConvertToYUY2()";
        o.Avisynth_Normal.clear();
        o.Avisynth_Interlaced = DecombLine() + "\r\nFieldDeinterlace()";
        o.Avisynth_Hybrid = DecombLine() + "\r\nTelecide()\r\nDecimate(mode=1,threshold=3)";
        o.Avisynth_Telecine = DecombLine() + "\r\nTelecide()\r\nDecimate(cycle=5)";
        o.Avisynth_MpegSwitch = "Idct=0";
        o.Avisynth_DeinterlaceScript.clear();
        for (const SwitchBox& box : kSwitchBoxes) {
            // Every switch is cleared through its pointer to member.
            o.*box.field = 0;
        }
    });
}

void RegistryToSettings(Settings_Properties& o) {
    OnErrorEnd(Proc{kScriptTemplatesModule, "RegistryToSettings"}, [&] {
        o.Avisynth_Version = getstring(HKEY_CURRENT_USER, kAvsKey, kVersionValue);
        for (const FragmentBox& box : kFragmentBoxes) {
            // Each fragment is read from its own value under the key.
            o.*box.field = getstring(HKEY_CURRENT_USER, kAvsKey, box.value);
        }
        for (const SwitchBox& box : kSwitchBoxes) {
            const std::int32_t value = getdword(HKEY_CURRENT_USER, kAvsKey, box.value);
            // A number no switch can hold (the key edited by hand) must not stop every
            // later start: it reads as a clear switch.
            if (value < std::numeric_limits<std::int16_t>::min() ||
                value > std::numeric_limits<std::int16_t>::max()) {
                WLOG("Saved switch " + std::string(box.value) + " = " + std::to_string(value) +
                     " is out of range: read as 0");
                o.*box.field = 0;
            } else {
                o.*box.field = static_cast<std::int16_t>(value);
            }
        }
    });
}

bool SavedSetExists() {
    // An empty or missing Version value means no saved set.
    return !getstring(HKEY_CURRENT_USER, kAvsKey, kVersionValue).empty();
}

void SaveSet(const Settings_Properties& o) {
    savestring(HKEY_CURRENT_USER, kAvsKey, kVersionValue, o.Avisynth_Version);
    for (const FragmentBox& box : kFragmentBoxes) {
        savestring(HKEY_CURRENT_USER, kAvsKey, box.value, o.*box.field);
    }
    for (const SwitchBox& box : kSwitchBoxes) {
        // The 16-bit switch value is written as a DWORD.
        SaveDword(HKEY_CURRENT_USER, kAvsKey, box.value, o.*box.field);
    }
}

std::string& TemplatesEditor::Text(std::string_view control) {
    for (std::size_t i = 0; i < kFragmentBoxes.size(); ++i) {
        if (kFragmentBoxes[i].control == control) {
            return texts[i];
        }
    }
    // A name that no box has is reported as an out_of_range exception.
    throw std::out_of_range("no text box " + std::string(control));
}

void TemplatesEditor::Load() {
    OnErrorEnd(Proc{kScriptTemplatesModule, "LoadText"}, [&] {
        if (SavedSetExists()) {
            RegistryToSettings(Options());
        } else {
            DefaultScripts(Options());
        }
        // SettingsToText also runs the switch handling, which may rewrite the hybrid and telecine
        // texts.
        SettingsToText();
    });
    // Copies those possibly rewritten texts back, so the options and texts match after the load.
    TextToSettings();
}

void TemplatesEditor::SettingsToText() {
    OnErrorEnd(Proc{kScriptTemplatesModule, "SettingsToText"}, [&] {
        const Settings_Properties& o = Options();
        for (std::size_t i = 0; i < kFragmentBoxes.size(); ++i) {
            texts[i] = o.*kFragmentBoxes[i].field;
        }
        // After the texts: a switch that changes brings its fragment into line with it.
        for (std::size_t i = 0; i < kSwitchBoxes.size(); ++i) {
            SetCheck(i, o.*kSwitchBoxes[i].field != 0 ? 1 : 0);
        }
    });
}

void TemplatesEditor::TextToSettings() {
    OnErrorEnd(Proc{kScriptTemplatesModule, "TextToSettings"}, [&] {
        Settings_Properties& o = Options();
        for (std::size_t i = 0; i < kFragmentBoxes.size(); ++i) {
            o.*kFragmentBoxes[i].field = texts[i];
        }
        for (std::size_t i = 0; i < kSwitchBoxes.size(); ++i) {
            // Checks hold only 0 or 1 here, so the narrowing cast keeps the value.
            o.*kSwitchBoxes[i].field = static_cast<std::int16_t>(checks[i]);
        }
    });
}

void TemplatesEditor::SetCheck(std::size_t index, int value) {
    // An unchanged switch leaves its fragment alone, so reloading the same set does not rewrite
    // the text.
    if (checks[index] != value) {
        checks[index] = value;
        CheckClicked(index);
    }
}

void TemplatesEditor::CheckClicked(std::size_t index) {
    const SwitchBox& box = kSwitchBoxes.at(index);
    const bool ticked = checks[index] == 1;
    // The option follows the check at once, before any save.
    Options().*box.field = ticked ? 1 : 0;
    if (box.fragment == kNoFragment) {
        return;
    }
    std::string& text = texts[box.fragment];
    // Ticking switch 1 turns "Telecide()\r\nDecimate(mode=1,threshold=3)" into
    // "Telecide()\r\nDecimate()". Clearing it turns every "Decimate()" in that fragment back into
    // the clear call, including one the user typed.
    text = ticked ? ReplaceEvery(text, box.clearCall, kFullDecimate)
                  : ReplaceEvery(text, kFullDecimate, box.clearCall);
}

void TemplatesEditor::Save() {
    // The boxes' texts reach the options first, so the saved set has the current edits.
    TextToSettings();
    SaveSet(Options());
}

void TemplatesEditor::ResetSaved() {
    if (SavedSetExists()) {
        RegistryToSettings(Options());
        SettingsToText();
    }
}

void TemplatesEditor::ResetDefault() {
    platform::MessageRequest question{MessageText(kResetQuestionEntry, kResetQuestion),
                                      "Velundra", platform::MessageButtons::OkCancel,
                                      platform::MessageIcon::Information};
    question.raisedByUser = true;
    // Any answer but OK leaves everything as it was.
    if (platform::View().ShowMessage(question) != platform::MessageAnswer::Ok) {
        return;
    }
    DefaultScripts(Options());
    SettingsToText();
    // With the key gone, SavedSetExists is false, so ResetSaved does nothing until the next save.
    DeleteKey(HKEY_CURRENT_USER, kAvsKey);
}

}  // namespace velundra::ui::avisynth
