#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace velundra::ui::avisynth {

// Where a saved set of templates lives; a non-empty "Version" marks one.
inline constexpr std::string_view kAvsKey = "software\\Velundra\\AVS";
inline constexpr std::string_view kVersionValue = "Version";

// A template's text box, the label beside it, its option and its saved value.
struct FragmentBox {
    std::string_view control;
    std::string_view label;
    std::string Settings_Properties::*field;
    std::string_view value;
};

// In the order the window fills its boxes.
inline const std::array<FragmentBox, 9> kFragmentBoxes = {{
    {"Text1", "Header", &Settings_Properties::Avisynth_Header, "Header"},
    {"Text2", "Footer (Interlaced Output)", &Settings_Properties::Avisynth_Footer_Interlaced,
     "Footer_I"},
    {"Text3", "Processing Non-Interlaced / Normal / STD PAL", &Settings_Properties::Avisynth_Normal,
     "Normal"},
    {"Text4", "Processing Interlaced", &Settings_Properties::Avisynth_Interlaced, "Interlaced"},
    {"Text5", "Processing Hybrid Content", &Settings_Properties::Avisynth_Hybrid, "Hybrid"},
    {"Text6", "Processing Telecine", &Settings_Properties::Avisynth_Telecine, "Telecine"},
    {"Text7", "Mpeg2Switch", &Settings_Properties::Avisynth_MpegSwitch, "MpegSwitch"},
    {"Text9", "Footer (Progressive Output)", &Settings_Properties::Avisynth_Footer_Progressive,
     "Footer_P"},
    {"Text10", "Deinterlacing Script", &Settings_Properties::Avisynth_DeinterlaceScript,
     "DeinterlaceScript"},
}};

// A switch's check box. Ticking the hybrid or telecine switch turns its fragment's
// decimation call into the plain "Decimate()" (full inverse telecine); clearing it puts the
// fragment's own call back.
struct SwitchBox {
    std::string_view control;
    std::string_view caption;
    std::int16_t Settings_Properties::*field;
    std::string_view value;
    std::size_t fragment;  // index in kFragmentBoxes; kNoFragment for none
    std::string_view clearCall;
};
inline constexpr std::size_t kNoFragment = kFragmentBoxes.size();
inline constexpr std::string_view kFullDecimate = "Decimate()";

inline const std::array<SwitchBox, 3> kSwitchBoxes = {{
    {"Check1", "Deinterlace Scripts (Convert Interlaced to Progressive)",
     &Settings_Properties::Deinterlace, "Deinterlace", kNoFragment, ""},
    {"Check2", "Perform IVTC on Hybrid Content", &Settings_Properties::HybridIVTC, "HybridIVTC", 4,
     "Decimate(mode=1,threshold=3)"},
    {"Check3", "Perform IVTC on Telecine Content", &Settings_Properties::TelecineIVTC,
     "TelecineIVTC", 5, "Decimate(cycle=5)"},
}};

inline constexpr std::string_view kResetQuestion =
    "This will reset scripts and delete any registry scripts";
inline constexpr int kResetQuestionEntry = 32;
inline constexpr int kHelpContext = 22;

// Every occurrence of from becomes to, left to right; what was put in is not searched again.
std::string ReplaceEvery(std::string text, std::string_view from, std::string_view to);

// The built-in templates and switches, with the program folder as the frame server sees it.
// The frame server's version is left alone.
void DefaultScripts(Settings_Properties& options);
// The saved set into the options: a missing text reads as empty, a missing switch as 0.
void RegistryToSettings(Settings_Properties& options);
// Whether the key holds a saved set.
bool SavedSetExists();
// Writes the whole set, the frame server's version with it.
void SaveSet(const Settings_Properties& options);

// The template window's controls without a window: the window mirrors it and tells it of
// the user's actions. The options get the boxes' texts at the load, the close and the save.
class TemplatesEditor {
public:
    std::array<std::string, kFragmentBoxes.size()> texts;
    std::array<int, kSwitchBoxes.size()> checks{};  // 0 clear, 1 ticked

    // The window's load, once at the program's start: the saved set or the defaults.
    void Load();
    // The user closed the window (it only hides).
    void Close() { TextToSettings(); }
    // The user clicked a check box, which already shows its new state.
    void CheckClicked(std::size_t index);
    void Save();
    // Back to the saved set; nothing without one.
    void ResetSaved();
    // Asks first; on OK the defaults, and the saved set is deleted.
    void ResetDefault();

    void TextToSettings();
    std::string& Text(std::string_view control);

private:
    void SettingsToText();
    // As the window sets a check box from code: a change runs its click handler.
    void SetCheck(std::size_t index, int value);
};

}  // namespace velundra::ui::avisynth
