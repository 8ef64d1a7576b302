#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velundra {

// Logged when no bitmap takes a navigation pack's highlight.
inline constexpr std::int16_t kNoHighlightBitmap = 9999;

// A bitmap that takes a navigation pack's highlight: its sub-picture stream item (from 1) and
// its number in its cell.
struct HighlightBitmap {
    std::int16_t stream{0};
    std::int16_t bitmap{0};
    bool operator==(const HighlightBitmap&) const = default;
};

// MatchHighlightBmp: the bitmaps of cell `cell` of VOB id `vob` (current title set) that take
// the highlight of a navigation pack whose VOBU runs from vobuStart to vobuEnd (90 kHz).
//
// First, in every sub-picture stream, the bitmap the script marked as a highlight that is on
// screen during the pack's VOBU: the last of the cell's marked bitmaps whose unit starts
// before `shownBy` (the end of the VOBU on its VOB id's time line, the clock of SourceStart),
// or the cell's first marked one when none has started yet (highlight information ahead of
// its picture). It takes the highlight only while it has none, or while the one it has came
// ahead of its unit's start and this pack is at that time: a unit's highlight is the one the
// source shows from the unit's own start, even where the time rules moved the unit onto its
// cell's start. A later pack of the same unit repeats or carries on the highlight it took.
// Where the pack or a bitmap tells no time, the stream's first marked bitmap without a
// highlight. Every stream whose menus carry buttons (letterbox and pan-scan beside the wide
// one) so keeps a highlight in each cell its units show in.
// Failing that, with the option ExamineHighlights at 1, one bitmap: the first without a
// highlight (HighlightsFirst 1) or the first whose time stamp lies in the VOBU.
//
// Each chosen bitmap gets an empty highlight record (in place of one it took ahead) and
// HighlightAhead for whether this pack came before its unit's start; the VOB id its
// SubStreamUsed (the last chosen stream) and IsMenu, the run state its StreamReduction. Empty
// when nothing takes the highlight, also after any failure (with a log line).
std::vector<HighlightBitmap> MatchHighlightBmp(std::int16_t vob, std::int16_t cell,
                                               std::int32_t vobuStart, std::int32_t vobuEnd,
                                               std::optional<std::int64_t> shownBy = std::nullopt);

}  // namespace velundra
