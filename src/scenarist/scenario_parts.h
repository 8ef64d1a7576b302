#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scenarist/script_file.h"

namespace velundra {

// The pieces of the scenario section ("Object=Scenario"). GenerateLayout (layout.cpp) walks
// DiscVTS, its language units and their program chains, writes every list head with its
// braces and the closing brace of every item, and calls the pieces below for what stands
// between them, in this order per program chain:
//   WritePgcHeadAndCommands, WritePgcLinksAndAttributes, "Program List=List" {
//   WritePrograms } }
// then per language unit WriteDummyMenuPgc, and per DiscVTS item the items of its menu
// track list (WriteMenuTrackItems) and its end: WriteVideoManagerTail, or the items of the
// title track list (WriteTitleTrackItems) and of the title list (WriteTitles).

// Where the frame stands, as the pieces read it (and a few of them write it).
struct LayoutState {
    std::int16_t v{0};            // DiscVTS position: 1 the video manager, v title set v - 1
    std::int16_t b{0};            // base depth: 0 in the video manager, 1 in a title set
    std::string lang;             // the unit's code as names use it (UnitLanguage)
    std::int16_t j{0};            // language unit, from 1
    std::int32_t k{0};            // program chain of the unit, from 1; PGC_Quantity + 1 after them
    std::int32_t leftPoint{0};    // the column of the next node in the authoring graph
    bool LanguageWritten{false};  // an "Item=Language" was written for this DiscVTS item
    bool ProgramWritten{false};   // WritePrograms wrote a program for this DiscVTS item
    bool DummySceneUsed{false};   // a cell of this DiscVTS item links the dummy menu scene
    bool DummyPgcWritten{false};  // WriteDummyMenuPgc wrote a chain for this DiscVTS item

    std::int16_t Depth(int offset) const { return static_cast<std::int16_t>(b + offset); }
    // One column on, before a node that stands right of the last one.
    void NextColumn() { leftPoint += 120; }
};

// The keys every node carries: its name, and its place in the authoring graph.
void NodeKeys(ScriptFile& script, std::int16_t depth, std::string_view name, std::int32_t leftPoint,
              std::int32_t topPoint);

// "Item=PGC", its "{", name and position, and the three command lists of chain k
// (pgc_commands.cpp).
void WritePgcHeadAndCommands(ScriptFile& script, const LayoutState& state);

// A command as the scenario writes it: menu jumps made links, and the node it leads to.
struct CommandItem {
    std::string command;
    std::string target;  // kNoTarget (command_targets.h) when it leads to nothing on the disc
};
CommandItem ResolveCommand(std::string_view command, const LayoutState& state);
// A command that leads to nothing on the disc is written as "Nop" with an empty target,
// after the caller's log line. True when the item was made "Nop".
bool MakeNopWhenUnresolved(CommandItem& item);

// Chain k's links, menu id, playback keys, still time, user operations and stream
// attribute blocks, after its command lists (pgc_links.cpp).
void WritePgcLinksAndAttributes(ScriptFile& script, const LayoutState& state);

// The stream attribute blocks of chain k of unit j of DiscVTS item v: kind "VIDEO" in the
// video manager, "VTS" in a title set (layout_extra.cpp).
void GenerateLayoutExtra(ScriptFile& script, std::string_view kind, std::int16_t v, std::int16_t j,
                         std::int32_t k);

// The program items of chain k with their cells and menus, inside its program list
// (programs_cells.cpp).
void WritePrograms(ScriptFile& script, LayoutState& state);

// The menus of a live cell that plays cell cellId of VOB ID vobId (scene `scene`), one per
// highlight stream of each of its sub-picture bitmaps, each with one command per button;
// inside the cell's menu list (cell_menus.cpp).
void WriteCellMenus(ScriptFile& script, LayoutState& state, std::int16_t vobId, std::int16_t cellId,
                    std::string_view scene);

// A unit's dummy menu program chain, after its chains, when no program was written for the
// DiscVTS item yet; and the items of the item's menu track list (dummy_menu.cpp).
void WriteDummyMenuPgc(ScriptFile& script, LayoutState& state);
void WriteMenuTrackItems(ScriptFile& script, const LayoutState& state);

// The end of a DiscVTS item (title_lists.cpp): the video manager's fixed tail, or a title
// set's title track items and title items.
void WriteVideoManagerTail(ScriptFile& script);
void WriteTitleTrackItems(ScriptFile& script, const LayoutState& state);
void WriteTitles(ScriptFile& script, LayoutState& state);

}  // namespace velundra
