#pragma once

#include <cstdint>
#include <string>

#include "reader/nav_command.h"

namespace velundra {

// The command text of a decoded navigation command: one line, which the script writers,
// the Muxman writer and the preview cut apart again by its keywords, blanks and
// separators. Every blank below is part of that contract, odd forms included.
//
// singleMuxmanProject: the job authors the whole disc as one Muxman project, where a jump
// to a title-set menu of title set 0 is kept as a jump; otherwise it is written as a
// SPECIAL_MENU_ marker for the script writers to resolve.
std::string RenderNavCommand(const NavCommand& command, bool singleMuxmanProject);

// Field texts, also used by the text-based operations of commands.h.
std::string RegisterName(std::uint16_t value);     // GPRM0..15, SPRM0..23, else empty
std::string CompareOperatorText(std::uint8_t op);  // compare operation 0..7
std::string SetOperationText(std::uint8_t op);     // set operation 0..15
std::string MenuName(unsigned menu);               // "RootMenu" ...
std::string SpecialMenuName(unsigned menu);        // "Root Menu" ...
std::string KaraokeText(std::uint8_t mode, int channel);
std::string ConditionText(const CommandCondition& condition);
std::string LinkPartText(const CommandLink& link);

}  // namespace velundra
