/*
 * Decides whether a job converts standard and whether the target is PAL: a non-NTSC source flips
 * to NTSC when converting, an NTSC one to PAL; the bare forms read Options() and VideoStandard.
 */
#include "core/target_standard.h"

#include "core/settings.h"
#include "core/timecode.h"

namespace velundra {

bool ConvertsStandard(std::int16_t conversion) {
    return conversion == 1;
}

bool ConvertsStandard() {
    return ConvertsStandard(Options().Conversion);
}

bool PalTarget(std::string_view sourceStandard, std::int16_t conversion) {
    return (sourceStandard != "NTSC") != ConvertsStandard(conversion);
}

bool TargetIsPal() {
    return PalTarget(VideoStandard, Options().Conversion);
}

}  // namespace velundra
