#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// The menu name that the authoring back ends give a menu program chain's type code (the
// entry flag 128 included): "No Menu" for 0, "Root Menu", "Subpicture Menu", "Audio Menu",
// "Angle Menu" and "PTT Menu" for 131 to 135, empty text for every other code. Muxman
// spells the sub-picture menu "Sub-Picture Menu": with the option Muxman at 1 code 132
// gives that name.
std::string ConvertMenuId(std::int16_t menuType);

// The type code a program chain's PGC_Type holds in decimal. Text that is no 16-bit number
// raises "Type mismatch" (13) or "Overflow" (6) for the caller's handler.
std::int16_t MenuTypeCode(std::string_view pgcType);

}  // namespace velundra
