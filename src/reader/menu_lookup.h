#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velundra {

// The position (from 1) of the first program chain of language unit j of DiscVTS item v
// whose menu id (ConvertMenuId of its PGC_Type) is menuName, compared exactly; 0 when none
// is. Every chain of the unit counts, dummies too.
std::int16_t GetMenuType(std::int16_t v, std::int16_t j, std::string_view menuName);

// The reader writes a jump to a system-space menu as an optional condition, "SPECIAL_MENU_"
// and the menu's name; a command holding "SPECIAL" is one.
bool IsMenuJump(std::string_view command);

// Such a jump made a link to the chain of unit j that carries the menu: the text before
// the first "SPECIAL" (the condition, kept in place), "LinkPGCN " and the chain's number.
// Empty when no chain of the unit carries the menu, or the marker names no menu: a link
// to chain 0 would lead nowhere, so the caller writes "Nop" in its place. A marker without
// a name field raises "Subscript out of range" (9) for the caller's handler.
std::optional<std::string> RewriteMenuJump(std::string_view command, std::int16_t v,
                                           std::int16_t j);

}  // namespace velundra
