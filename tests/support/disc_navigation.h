#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A disc's menus as a player navigates them, in libdvdnav's virtual machine: from the first
// play on, every menu cell that shows buttons is reached (playing on, and pressing the
// buttons that lead on), and in each such cell every button of each highlight is pressed,
// each press in a run of its own from the start that takes the same way there. A rebuilt disc
// navigates as its source when the two give the same lines.
namespace velundra::testing {

// One line per button of every menu cell reached, "<cell>: button <n> -> <where to>", where
// a cell is named by its domain and ids ("VMG menu VOB 1 cell 2", "VTS 1 menu VOB 1 cell 3")
// and a press leads to another such cell, to a title's cell ("VTS 1 title 1 part 1 cell 1"),
// or nowhere ("nothing": the menu plays on as if the button were not there). A cell whose
// highlight changes as it plays (a navigation pack with buttons whose count or commands
// differ from the cell's pack with buttons before) has each of its highlights pressed on its
// own, in the highlight's first pack: "<cell> highlight <k>: button <n> -> <where to>".
// Sorted. Throws when libdvdnav cannot open the disc (the folder holding VIDEO_TS, or
// VIDEO_TS itself).
std::vector<std::string> NavigationLines(const std::filesystem::path& disc);

// The same, with the packs of the cells named in `shownFrom` ("VMG menu VOB 1 cell 2") whose
// VOBU ends at or before the presentation time given there (90 kHz, as the packs hold it)
// passed over: their buttons are neither pressed nor told apart. For a cell whose first packs
// may carry other buttons on a rebuilt disc than on its source.
std::vector<std::string> NavigationLines(const std::filesystem::path& disc,
                                         const std::map<std::string, std::uint32_t>& shownFrom);

}  // namespace velundra::testing
