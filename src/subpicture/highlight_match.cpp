#include "subpicture/highlight_match.h"

#include <exception>
#include <string>

#include "core/log_writers.h"
#include "core/settings.h"
#include "job/demux_files.h"
#include "model/model.h"

namespace velundra {
namespace {

constexpr const char* kFailure =
    "ERROR OCCURED DETERMINING ADDCELLS FOR VOBPARSE - SETTING ADDCELLS=9999";
constexpr const char* kSecondPassLine =
    "CHECKING FOR HIGHLIGHT ASSOCIATION - EXPERIMENTAL - NO HIGHLIGHT SUB FOUND FOR BMP#: ";

bool Free(BMP_Properties& b) {
    return b.HIGHLIGHT_STREAM().Count() == 0;
}

// The cell's bitmaps in stream `s`; none when the stream does not describe the cell.
bmp* CellBitmaps(VOB_ID_Properties& vob, std::int64_t s, std::int16_t cell) {
    CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
    if (cell < 1 || cell > cells.Count()) {
        return nullptr;
    }
    return &cells.Item(cell).bmp();
}

// A stream's choice of bitmap for a pack: its number (0 for none), and whether the pack came
// before the bitmap's unit starts to show.
struct OnScreen {
    std::int16_t bitmap{0};
    bool ahead{false};
};

// The marked bitmap of the cell on screen in a VOBU that ends at `shownBy`, when it can take
// the pack's highlight: one that has none yet, or one whose highlight came ahead of its
// unit's own start while this pack is at that time. Without times, the first marked bitmap
// that has no highlight.
OnScreen MarkedOnScreen(bmp& bitmaps, std::optional<std::int64_t> shownBy) {
    bool timed = shownBy.has_value();
    std::int16_t first = 0;
    std::int16_t started = 0;
    std::int16_t firstFree = 0;
    for (std::int64_t b = 1; b <= bitmaps.Count(); ++b) {
        BMP_Properties& bitmap = bitmaps.Item(b);
        if (!bitmap.HighLight_Present) {
            continue;
        }
        const auto number = static_cast<std::int16_t>(b);
        if (first == 0) {
            first = number;
        }
        if (firstFree == 0 && Free(bitmap)) {
            firstFree = number;
        }
        if (!bitmap.SourceStart) {
            timed = false;
        } else if (shownBy && *bitmap.SourceStart < *shownBy) {
            started = number;
        }
    }
    if (!timed) {
        return {firstFree, false};
    }
    if (started != 0) {
        BMP_Properties& shown = bitmaps.Item(started);
        return {Free(shown) || shown.HighlightAhead ? started : std::int16_t{0}, false};
    }
    // A highlight that comes before its unit's picture belongs to the unit that shows next,
    // until a pack of that unit's own time says otherwise.
    return {first != 0 && Free(bitmaps.Item(first)) ? first : std::int16_t{0}, true};
}

// The second pass's one bitmap, walking streams and then the cell's bitmaps in order.
HighlightBitmap SecondPass(VOB_ID_Properties& vob, std::int16_t cell, std::int32_t vobuStart,
                           std::int32_t vobuEnd) {
    const bool firstFree = Options().HighlightsFirst == 1;
    for (std::int64_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
        bmp* bitmaps = CellBitmaps(vob, s, cell);
        for (std::int64_t b = 1; bitmaps != nullptr && b <= bitmaps->Count(); ++b) {
            BMP_Properties& bitmap = bitmaps->Item(b);
            if (!Free(bitmap) ||
                !(firstFree || (bitmap.PTSstamp >= vobuStart && bitmap.PTSstamp <= vobuEnd))) {
                continue;
            }
            std::string line = kSecondPassLine + std::to_string(b);
            if (!firstFree) {
                line += " ,PTS STAMP MATCH FOUND=" + std::to_string(bitmap.PTSstamp);
            }
            WLOG(line);
            return {static_cast<std::int16_t>(s), static_cast<std::int16_t>(b)};
        }
    }
    return {};
}

std::vector<HighlightBitmap> Match(std::int16_t vobId, std::int16_t cell, std::int32_t vobuStart,
                                   std::int32_t vobuEnd, std::optional<std::int64_t> shownBy) {
    VOB_ID_Properties* found = CurrentTitleSet().Vob_Id().Find(vobId).get();
    if (found == nullptr) {
        throw VError(kErrSubscript, "no VOB id " + std::to_string(vobId));
    }
    VOB_ID_Properties& vob = *found;

    std::vector<HighlightBitmap> chosen;
    std::vector<bool> ahead;
    for (std::int64_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
        bmp* bitmaps = CellBitmaps(vob, s, cell);
        const OnScreen b = bitmaps == nullptr ? OnScreen{} : MarkedOnScreen(*bitmaps, shownBy);
        if (b.bitmap != 0) {
            chosen.push_back({static_cast<std::int16_t>(s), b.bitmap});
            ahead.push_back(b.ahead);
        }
    }
    const bool firstPass = !chosen.empty();
    if (!firstPass) {
        if (Options().ExamineHighlights != 1) {
            return {};
        }
        const HighlightBitmap second = SecondPass(vob, cell, vobuStart, vobuEnd);
        if (second.bitmap == 0) {
            return {};
        }
        chosen.push_back(second);
        ahead.push_back(false);
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const HighlightBitmap& c = chosen[i];
        if (c.stream > 1) {
            Run().StreamReduction = static_cast<std::int16_t>(c.stream - 1);
        }
        vob.SubStreamUsed = c.stream;
        BMP_Properties& bitmap =
            vob.SUB_STREAM().Item(c.stream).CELL_DETAILS().Item(cell).bmp().Item(c.bitmap);
        if (!Free(bitmap)) {
            // The unit's own time has come: what the packs before it gave goes, whole.
            WLOG("\tBMP# " + std::to_string(c.bitmap) + " of stream " + std::to_string(c.stream) +
                 " took its highlight ahead of its picture; this pack at its own time replaces it");
            bitmap.HIGHLIGHT_STREAM().Clear();
        }
        bitmap.HIGHLIGHT_STREAM().Add();
        bitmap.HighlightAhead = ahead[i];
        if (!firstPass) {
            bitmap.HighLight_Present = true;
        }
    }
    vob.IsMenu = true;
    return chosen;
}

}  // namespace

std::vector<HighlightBitmap> MatchHighlightBmp(std::int16_t vob, std::int16_t cell,
                                               std::int32_t vobuStart, std::int32_t vobuEnd,
                                               std::optional<std::int64_t> shownBy) {
    // No failure may stop the highlight reader: it passes the pack over instead.
    try {
        return Match(vob, cell, vobuStart, vobuEnd, shownBy);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        WLOG(kFailure);
        return {};
    }
}

}  // namespace velundra
