#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::ui {

// One caption a language file puts on the main window: the control (by its object name; a
// menu item of a control array by array and index, "Profile0") takes the file's line, with
// a fixed suffix after it where the caption goes on after the translated words.
struct MainCaptionRow {
    int line;
    std::string_view control;
    std::string_view suffix{};
};

// The main window's rows in the order they are applied.
std::span<const MainCaptionRow> MainCaptionRows();

// Line 5 is the title of the hidden encoder settings window, not of a main-window control.
inline constexpr std::string_view kEncoderWindowTitle = "Encoder";

// A caption to set: the control and its text.
struct ControlCaption {
    std::string control;
    std::string text;
};

// The captions the file's lines give, in the order the rows are applied. Lines the file
// lacks give empty texts.
std::vector<ControlCaption> MainWindowCaptions(std::span<const std::string> lines);

}  // namespace velundra::ui
