#pragma once

#include <cstdint>

namespace velundra {

// Returned when no bitmap takes a navigation pack's highlight.
inline constexpr std::int16_t kNoHighlightBitmap = 9999;

// MatchHighlightBmp: the bitmap of cell `cell` of VOB id `vob` (current title set) that takes
// the highlight of a navigation pack whose VOBU runs from vobuStart to vobuEnd (90 kHz).
// First a bitmap the script marked as a highlight and that has none yet; failing that, with
// the option ExamineHighlights at 1, the first bitmap without a highlight (HighlightsFirst 1)
// or the first whose time stamp lies in the VOBU. The chosen bitmap gets an empty highlight
// record, the VOB id its SubStreamUsed and IsMenu, the run state its StreamReduction.
// Returns the bitmap's number in its cell, or kNoHighlightBitmap (also after any failure,
// with a log line).
std::int16_t MatchHighlightBmp(std::int16_t vob, std::int16_t cell, std::int32_t vobuStart,
                               std::int32_t vobuEnd);

}  // namespace velundra
