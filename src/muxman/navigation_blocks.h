#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenarist/script_file.h"

// The navigation block of one DiscVTS item inside a project's "Section=Navigation": its
// menu language units with their chains, programs, cells, commands and the commands of the
// buttons of each menu cell.
namespace velundra::muxman {

// The block "Item=VMG" (v 1) or "Item=VTS" and the title-set number in three digits; the
// caller writes its closing "}" at depth 1.
//   vobFilter 0: every cell, with the disc's links, palettes and commands (whole disc);
//   vobFilter n: only the cells of VOB ID n, with neutral navigation: no links, the default
//     palette, no commands and buttons of "Nop" (the splice puts the disc's back);
//   emptyPrograms: every program list empty (the video manager's skeleton before a title
//     set's block in a per-VOB-ID project);
//   dummyVob: VOB ID vobFilter was stripped: empty program lists and a placeholder chain in
//     each unit playing its dummy scenes.
// Every cell written takes its next occurrence in its chain (see TakeVisit), which gives its
// still time and cell command; every bitmap whose menu is written is marked AlreadyWritten,
// so that a cell played twice writes its buttons once.
void GenerateVTS(ScriptFile& script, std::int16_t v, std::int16_t vobFilter, bool emptyPrograms,
                 bool dummyVob);

// The placeholder chain of stripped VOB ID vobId in unit L: one program whose cells play
// the VOB ID's scenes in order. Nothing when the item has no such VOB ID.
void GenerateDummyPGC(ScriptFile& script, std::int16_t v, std::int16_t vobId, std::string_view L);

// The start times of n dummy scenes played one after another: a dummy clip lasts 12 frames
// on a PAL target and 15 on an NTSC one, at the target's whole-number rate.
std::vector<std::string> GetCells(std::int32_t n);

}  // namespace velundra::muxman
