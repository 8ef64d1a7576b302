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

struct Choice {
    std::int16_t stream{0};
    std::int16_t bitmap{0};
};

// Walks streams, then the cell's bitmaps, in order; the first that `test` accepts wins.
template <class Test>
Choice FirstBitmap(VOB_ID_Properties& vob, std::int16_t cell, Test&& test) {
    for (std::int64_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
        if (cell < 1 || cell > cells.Count()) {
            continue;
        }
        bmp& bitmaps = cells.Item(cell).bmp();
        for (std::int64_t b = 1; b <= bitmaps.Count(); ++b) {
            if (test(bitmaps.Item(b))) {
                return Choice{static_cast<std::int16_t>(s), static_cast<std::int16_t>(b)};
            }
        }
    }
    return {};
}

std::int16_t Match(std::int16_t vobId, std::int16_t cell, std::int32_t vobuStart,
                   std::int32_t vobuEnd) {
    VOB_ID_Properties* found = CurrentTitleSet().Vob_Id().Find(vobId).get();
    if (found == nullptr) {
        throw VError(kErrSubscript, "no VOB id " + std::to_string(vobId));
    }
    VOB_ID_Properties& vob = *found;
    const auto free = [](BMP_Properties& b) { return b.HIGHLIGHT_STREAM().Count() == 0; };

    Choice choice = FirstBitmap(vob, cell, [&](BMP_Properties& b) {
        return b.HighLight_Present && free(b);
    });
    const bool firstPass = choice.bitmap != 0;
    if (!firstPass) {
        if (Options().ExamineHighlights != 1) {
            return kNoHighlightBitmap;
        }
        const bool firstFree = Options().HighlightsFirst == 1;
        choice = FirstBitmap(vob, cell, [&](BMP_Properties& b) {
            return free(b) && (firstFree || (b.PTSstamp >= vobuStart && b.PTSstamp <= vobuEnd));
        });
        if (choice.bitmap == 0) {
            return kNoHighlightBitmap;
        }
        BMP_Properties& chosen =
            vob.SUB_STREAM().Item(choice.stream).CELL_DETAILS().Item(cell).bmp().Item(choice.bitmap);
        std::string line = kSecondPassLine + std::to_string(choice.bitmap);
        if (!firstFree) {
            line += " ,PTS STAMP MATCH FOUND=" + std::to_string(chosen.PTSstamp);
        }
        WLOG(line);
    }
    if (choice.stream > 1) {
        Run().StreamReduction = static_cast<std::int16_t>(choice.stream - 1);
    }
    vob.SubStreamUsed = choice.stream;
    BMP_Properties& chosen =
        vob.SUB_STREAM().Item(choice.stream).CELL_DETAILS().Item(cell).bmp().Item(choice.bitmap);
    chosen.HIGHLIGHT_STREAM().Add();
    if (!firstPass) {
        chosen.HighLight_Present = true;
    }
    vob.IsMenu = true;
    return choice.bitmap;
}

}  // namespace

std::int16_t MatchHighlightBmp(std::int16_t vob, std::int16_t cell, std::int32_t vobuStart,
                               std::int32_t vobuEnd) {
    // No failure may stop the highlight reader: it passes the pack over instead.
    try {
        return Match(vob, cell, vobuStart, vobuEnd);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        WLOG(kFailure);
        return kNoHighlightBitmap;
    }
}

}  // namespace velundra
