#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// Whether the mask GETUOP read last prohibits any user operation (mask bits 0 to 27).
extern bool UopsFound;

// One text per set bit among mask bits 0 to 27, lowest bit first; bits 25 to 27 give an
// empty text, which callers skip. Bits 28 to 31 are never looked at.
std::vector<std::string> UopTexts(std::uint32_t mask);

// The same from the four mask bytes as eight-character bit texts, the byte that stands
// first in the file first. Sets UopsFound.
std::vector<std::string> GETUOP(std::string_view first, std::string_view second,
                                std::string_view third, std::string_view fourth);

}  // namespace velundra
