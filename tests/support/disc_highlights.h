#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/model.h"

// The button highlights of a test disc's menus as libdvdread's navigation-pack reader sees
// them, and the model records the highlight stage makes of them. The highlight stage of the
// program reads the same packs with its own reader; its records are held against these.
namespace velundra::testing {

// One button of a highlight: its entry in each button group, and what the first group's
// entry says of it.
struct DiscButton {
    // BTN_COLN: the colour group, 0 (none) to 3.
    int colourGroup{0};
    // Start and end corners, in pixels of the source frame, one per button group.
    struct Area {
        int x1{0}, y1{0}, x2{0}, y2{0};
        bool operator==(const Area&) const = default;
    };
    std::vector<Area> areas;
    // Numbers of the buttons the arrow keys lead to.
    int up{0}, down{0}, left{0}, right{0};
    // AUTO_ACTION_MODE 1.
    bool autoAction{false};
    std::array<std::uint8_t, 8> command{};
    bool operator==(const DiscButton&) const = default;
};

// The highlight information of a navigation pack that brings new highlight information
// (HLI_SS 1), taken from the first pack of the highlight: the packs that carry an earlier
// one on, or repeat it with its start time in the same cell, are left out.
struct DiscHighlight {
    // The pack's VOB ID and cell ID (VOBU_VOB_IDN, VOBU_C_IDN) and its VOBU's presentation
    // times in 90 kHz units.
    int vobId{0};
    int cellId{0};
    std::uint32_t vobuStart{0};
    std::uint32_t vobuEnd{0};
    // HLI_S_PTM: when the highlight begins.
    std::uint32_t start{0};
    // BTNGR_Ns and the display types of the three groups (bit 0 wide, 1 letterbox, 2 pan-scan),
    // all three as the pack holds them whatever the count.
    int groups{0};
    std::array<int, 3> displayTypes{};
    int buttonOffset{0};  // BTN_OFN
    int buttonCount{0};   // BTN_Ns
    int numerical{0};     // NSL_BTN_Ns
    int forcedSelect{0};  // FOSL_BTNN, 0 none
    int forcedAction{0};  // FOAC_BTNN, 0 none
    // Colour groups 1 to 3: selection and action, eight nibbles each, high nibble first:
    // E2, E1, P, Bg colours, then E2, E1, P, Bg contrasts.
    std::array<std::array<std::uint32_t, 2>, 3> colours{};
    // BTN_Ns buttons, at most as many as one group's share of the 36 entries.
    std::vector<DiscButton> buttons;
    bool operator==(const DiscHighlight&) const = default;
};

// Every new highlight of the menus of DiscVTS position v (1 the video manager's menu VOB,
// v title set v - 1's), in file order. Throws when libdvdread cannot open the disc; a domain
// without a menu VOB has none.
std::vector<DiscHighlight> ReadMenuHighlights(const std::filesystem::path& disc, std::int16_t v);

// What GoogleTest shows of a highlight: where it stands, its groups and its buttons' areas
// and commands.
void PrintTo(const DiscHighlight& highlight, std::ostream* out);

// One navigation pack of a menu VOB as it stands, whatever highlight it carries: where it
// lies, its highlight status (HLI_SS: 0 none, 1 new, 2 and 3 an earlier one carried on), and
// with a status other than 0 its highlight, read as ReadMenuHighlights reads one.
struct DiscMenuPack {
    int vobId{0};
    int cellId{0};
    std::uint32_t vobuStart{0};
    std::uint32_t vobuEnd{0};
    int status{0};
    std::optional<DiscHighlight> highlight;
    bool operator==(const DiscMenuPack&) const = default;
};

// Every navigation pack of the menus of DiscVTS position v, in file order. Throws as
// ReadMenuHighlights does.
std::vector<DiscMenuPack> ReadMenuPacks(const std::filesystem::path& disc, std::int16_t v);

// One line per navigation pack of every menu of the disc (the folder holding VIDEO_TS, or
// VIDEO_TS itself), packs counted within their cell: "VMG menu VOB 2 cell 2 pack 3: status 1,
// 3 buttons in 1 group: 30 02 00 00 00 01 00 00, ..." (each button's command, its first
// group's entry), "VTS 1 menu VOB 1 cell 1 pack 1: status 0". A rebuilt disc whose every
// menu pack carries its source pack's buttons and commands gives its source's lines.
std::vector<std::string> MenuPackLines(const std::filesystem::path& disc);

// The text the highlight stage gives a display type: "Normal", "Wide", "Letter",
// "Wide, Letter", "Pan", "Wide, Pan", "Letter, Pan", "Wide, Letter, Pan".
std::string DisplayModeText(int displayType);

// The record the highlight stage makes of a highlight: its modes, counts and forced buttons,
// three colour groups (all sixteen nibbles of each), and one button per button with one
// area per button group, its neighbours, colour group, auto action and command (eight bytes
// in hexadecimal, and in the program's command text).
void FillHighlightRecord(HIGHLIGHT_STREAM_Properties& record, const DiscHighlight& highlight);

}  // namespace velundra::testing
