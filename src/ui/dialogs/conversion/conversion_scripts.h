#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "ui/dialogs/conversion/conversion_rewrites.h"

namespace velundra::ui::conversion {

// Where a saved set of conversion scripts lives; a non-empty "Version" marks one.
inline constexpr std::string_view kConversionKey = "software\\Velundra\\Conversion";

// A script's box, the label above it, its option and its saved value.
struct ScriptBox {
    std::string_view control;
    std::string_view label;
    std::string Settings_Properties::*field;
    std::string_view value;
};
inline const std::array<ScriptBox, 4> kScriptBoxes = {{
    {"Text1", "25 fps Interlaced -> 29.97 fps Interlaced", &Settings_Properties::Conversion1,
     "Conversion1"},
    {"Text2", "25 fps Progressive -> 29.97 fps Interlaced", &Settings_Properties::Conversion2,
     "Conversion2"},
    {"Text3", "29.97 fps Interlaced -> 25 fps Interlaced", &Settings_Properties::Conversion3,
     "Conversion3"},
    {"Text4", "23.976 fps [FILM] Progressive -> 25 fps Progressive",
     &Settings_Properties::Conversion4, "Conversion4"},
}};

// The option buttons, numbered as the window names them (Option1 ... Option4).
inline constexpr int kDropAdd = 1;
inline constexpr int kKeepAll = 2;
inline constexpr int kConvertFps = 3;
inline constexpr int kChangeFps = 4;

inline constexpr std::string_view kAlteredQuestion =
    "Options have been altered. Do you wish to save these settings?";
inline constexpr int kHelpContext = 23;

// The built-in scripts (the keep-all form), with the program folder as the frame server
// sees it.
Scripts DefaultScriptTexts();

// The conversion window's controls without a window: the window mirrors it and tells it
// of the user's actions. The duration choice is the run state's ConvertAudio, the
// frame-rate choice the options' ConvertFPS. The video stage reads the scripts from the
// options, so every change of a box reaches them at once.
class ConversionEditor {
public:
    const Scripts& Texts() const { return texts_; }
    bool Selected(int option) const;
    bool Enabled(int option) const;
    bool Altered() const { return altered_; }

    // The window's load, once at the program's start: the saved set or the defaults.
    void Load();
    // The user's click on an option button. Before the load has ended, and on the button
    // already selected, nothing happens.
    void ClickOption(int option);
    // The user changed a box.
    void Edit(std::size_t box, std::string text);
    // The user closed the window (it only hides): after a change of the options, asks
    // whether to save.
    void Close();
    void Save();
    // Back to the saved set, texts and choices as they were saved; nothing without one.
    void RestoreSaved();
    // Asks first; on OK the defaults, and the saved set is deleted.
    void ResetDefault();

private:
    void LoadText();
    void DefaultScripts();
    void RegistryToSettings();
    // The records' choices (unless textsOnly) and scripts into the controls. Choices set
    // from code rewrite nothing and do not count as the user's change.
    void SettingsToText(bool textsOnly);
    void TextToSettings();
    void Select(int option);

    Scripts texts_;
    bool dropAdd_{true};      // Option1 selected, else Option2
    bool convertFps_{false};  // Option3 selected, else Option4
    bool loaded_{false};
    bool altered_{false};
};

}  // namespace velundra::ui::conversion
