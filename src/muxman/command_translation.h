#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scenarist/script_file.h"

// Navigation commands in a Muxman project: the targets of jumps and links are the item
// names the project declares (item_names.h), not the numbers the disc's commands hold.
namespace velundra::muxman {

// Set by the last translation of a button command that replaced a link to a stripped menu
// by "LinkTopC, button=1"; cleared by one that translated a link it kept. Read right after
// the call (IsButtonTargetRemoved).
extern bool LinkRemovedFlag;

// One line of command text (the reader's form) in the project's form, for a command of
// chain k of language unit j (language part L) of DiscVTS item v; for a button command
// (button true) the cell showing the button is cellId of VOB ID vobId. The first of these
// keywords found decides: "SPECIAL" (a jump to a menu of a type), "LinkPGCN", "LinkPGN",
// "LinkCN", "JumpVTS_TT", "JumpTT", "JumpVTS_PTT", "JumpSS"/"CallSS" to a video-manager
// chain ("pgc_N", or "pgc=N" for a call without a resume cell). A link into menus that were
// stripped (RemoveLink, removed_links.h) becomes "LinkTopC, button=1" in a button command;
// so does a button's relative link (next or previous cell, program or chain, go-up, a
// register set for the chain's post commands) that leads into them.
// A target the project does not declare gives "Nop" and a log line, as does a command the
// reader could not decode (empty text). Commands whose targets no item names (a link to a
// part of title, a jump to another title set's menu) are written as they are, with a log
// line. A command that cannot be read as its keyword promises gives "Nop" for a chain's
// command and comes back unchanged for a button's.
std::string TranslateCommandMuxman(std::string_view command, std::string_view L, std::int16_t v,
                                   std::int16_t k, std::int16_t j, bool button, std::int16_t cellId,
                                   std::int16_t vobId);

// The same without any log line, for the tests of removed links that translate a button's
// command once for every cell that shows it.
std::string TranslateQuietly(std::string_view command, std::string_view L, std::int16_t v,
                             std::int16_t k, std::int16_t j, bool button, std::int16_t cellId,
                             std::int16_t vobId);

// Every "GoTo " of the command as "GoTo " and the prefix, so that a jump to line n of a
// command list names that line's label ("Pre3").
std::string CheckGoto(std::string_view command, std::string_view prefix);

// "Button Mode 1=" ... "Button Mode 3=" at depth 4, each mode ("Wide, Letter") with its first
// three parts joined by "/" ("Wide/Letter"); a mode of more than three parts keeps its first.
void ConvertButtonModeMuxman(ScriptFile& script, std::string_view mode1, std::string_view mode2,
                             std::string_view mode3);

}  // namespace velundra::muxman
