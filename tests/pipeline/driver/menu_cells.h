#pragma once

// What the whole jobs on the menu button discs share: the discs' button commands in each
// road's script form, the items of a Muxman project, the cells of the source's menu VOB ids,
// and the plays and menus of a Scenarist script set against them. Times are frames at 25 a
// second (the discs are PAL) on the time line of each VOB id.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pipeline/driver/kept_menus.h"
#include "support/script_checker.h"

namespace velundra::testing {

// The discs' button commands by their bytes, as each road's script writes them.
struct MenuCommand {
    const char* bytes;
    const char* muxman;
    const char* scenarist;
};
const std::vector<MenuCommand>& MenuCommands();
ScriptForm MuxmanForm();
ScriptForm ScenaristForm();

// A command's eight bytes in a script's form; "(30 02 ...)" when the form does not know it.
std::string CommandInForm(const std::array<std::uint8_t, 8>& bytes, const ScriptForm& form);

// The leaves of each item of this kind in a Muxman project, in file order, with the count of
// the "Item=Button" items inside it under "Buttons", and each button's areas under
// "Button <k> Area <n>" (k counted from 1 in file order).
std::vector<std::map<std::string, std::string>> ProjectItems(const std::filesystem::path& project,
                                                             const std::string& kind);

// Frames of "HH:MM:SS?FF" at 25 a second, and at `rate` a second (30 for NTSC: the times of
// menus under a minute long are the same counted with or without drop frames).
int PalFrames(const std::string& t);
int Frames(const std::string& t, int rate);

// One menu cell of the source: its VOB id ("vmg VOB 2", "vts 1 VOB 1"), where it lies on that
// VOB id's time line, where its sub-picture units start showing, and the commands of the last
// new highlight of the cell in a script's form. The video manager's menus and title set 1's.
struct SourceCell {
    std::string vob;
    int cell{0};
    int from{0}, to{0};
    std::vector<int> unitStarts;
    std::vector<std::string> commands;
};
std::vector<SourceCell> SourceCells(const std::string& discName, const std::filesystem::path& disc,
                                    const ScriptForm& form);

// The track name of a VOB id in a Scenarist script: "vmg VOB 2" is "VID_002",
// "vts 1 VOB 1" "VTS_1_001".
std::string ScenaristTrackOfVob(const std::string& vob);

// A play on its VOB id's time line: from its start for its duration, and for a highlight play
// the buttons it hands over.
struct Play {
    std::string vob;
    int from{0}, to{0};
    int buttons{0};
};

// The stretches of each cell that no play covers, one line each. A road's time rules may
// end a play `endsEarly` frames before the next begins, and start one `lateStart` frames
// after the cell or a unit of it does.
std::vector<std::string> Uncovered(const std::vector<SourceCell>& cells,
                                   const std::vector<Play>& plays, int endsEarly, int lateStart);

// What a Scenarist script gives the menus: its sub-picture and highlight plays by the VOB id
// of their track, with each highlight play's buttons' rectangles ("x1,y1,x2,y2" per area,
// joined by blanks; one list per play, in the same order), and the command list of each menu
// by the scene its cell links ("VID_002_t_scn_2").
struct ScenaristMenus {
    std::vector<Play> subpictures, highlights;
    std::vector<std::vector<std::string>> highlightAreas;
    std::map<std::string, std::vector<std::vector<std::string>>> menus;
};
// Times are read at `rate` frames a second.
ScenaristMenus ReadScenaristMenus(const ScriptCheck& check, int rate = 25);

// A cell's menus in the script against the command lists the source shows in the cell: one
// line for each list without a menu of its commands ("<vob> cell <n>: no menu of the commands
// [..] [..]") and for each menu of commands that no list has ("...: a menu of the commands").
std::vector<std::string> CellMenuFaults(const ScenaristMenus& menus, const std::string& vob,
                                        int cell,
                                        const std::vector<std::vector<std::string>>& lists);

}  // namespace velundra::testing
