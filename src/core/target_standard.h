#pragma once

#include <cstdint>
#include <string_view>

namespace velundra {

// Whether the job converts the disc to the other standard. Only the option Conversion at 1
// does: 1 alone gives the encoder its conversion scripts and the audio its stretch, so any
// other stored value (an edited registry holds them) builds the source's standard.
bool ConvertsStandard(std::int16_t conversion);
bool ConvertsStandard();  // of the option Conversion

// Whether the disc being built is PAL: the source's standard, or the other one when the job
// converts. A source standard other than "NTSC" (none read yet) counts as PAL, as the time
// routines count it.
bool PalTarget(std::string_view sourceStandard, std::int16_t conversion);
bool TargetIsPal();  // of VideoStandard and the option Conversion

}  // namespace velundra
