#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// The display mode of a title set's menu video (item 1 of its Video list): "P/S and LB",
// "Only Panscan", "Only Letterbox" or "4:3". vtsIndex is the position in DiscVTS.
std::string GetAspect(std::int16_t vtsIndex);

// The project's text for a sub-picture bitmap's display mode: "Normal" gives "unspecified",
// "Wide", "Letter", "Pan", "Wide/Pan" and "Wide/Letter" give themselves, anything else "".
std::string GetSubAspect(std::string_view mode);

}  // namespace velundra
