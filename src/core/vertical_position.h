#pragma once

#include <cstdint>

namespace velundra {

// A vertical pixel position (from the top of the source frame) in the frame of the disc
// being authored: unchanged unless the run converts the standard (option Conversion 1);
// then divided by 1.2 from a PAL source (DiscFrameRate 25: 576 lines to 480) and multiplied
// by 1.2 otherwise (an NTSC source, or a disc whose times were never read), rounded to the
// nearest whole pixel with halves to the even one. Horizontal positions never change.
// The script's buttons, the Muxman project and the preview place buttons with it, so the
// three agree to the pixel. A result outside 16 bits raises "Overflow" (6); it has no
// handler of its own and leaves no trace.
std::int16_t ScaleVerticalPosition(std::int16_t position);

}  // namespace velundra
