#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The Vob_Type of menu VOB menuVobIndex of the title set at titleSetIndex in DiscVTS: the
// model look-up that BCDToFrames takes (core/timecode.h), as in
// BCDToFrames(bcd, start, vob, DiscMenuVobType).
std::string DiscMenuVobType(std::int16_t titleSetIndex, std::int16_t menuVobIndex);

}  // namespace velundra
