/*
 * Builds and searches the time table that tells the preview which highlighted sub-picture shows at
 * a frame. BuildSubPictureTimes walks every stream, cell and picture of one DiscVTS VOB. It fills
 * one row per picture that has highlight streams and keeps an empty row last. CheckForMenu,
 * FindSubPictureStart and FindCellStart read that table, skipping rows without a start, and answer
 * kNoFrame or nullopt when nothing matches. NavigationSeconds turns a found frame into a playback
 * time.
 */
#include "ui/preview/subpicture_times.h"

#include <algorithm>
#include <string>

#include "model/model.h"
#include "platform/tracer.h"
#include "ui/preview/preview_totals.h"

namespace velundra::ui {
namespace {

constexpr Proc kGetSubTimes{"PreviewM2v", "GetSUBTimes"};
constexpr const char* kZeroTime = "00:00:00:00";

// An empty cell equals no value, so unset cells, such as those of the trailing empty row, never
// match.
bool Is(const std::optional<std::int32_t>& cell, std::int32_t value) {
    return cell.has_value() && *cell == value;
}

bool SameCell(const SubPictureRow& row, const ShownSubPicture& shown) {
    return Is(row[kColTitleSet], shown.VtsIndex) && Is(row[kColVob], shown.VobIndex) &&
           Is(row[kColStream], shown.StreamIndex) && Is(row[kColCell], shown.CellIndex);
}

bool SameStream(const SubPictureRow& row, const ShownSubPicture& shown) {
    return Is(row[kColTitleSet], shown.VtsIndex) && Is(row[kColVob], shown.VobIndex) &&
           Is(row[kColStream], shown.StreamIndex);
}

}  // namespace

SubPictureTimes BuildSubPictureTimes(std::int16_t titleSet, std::int16_t vob) {
    return OnErrorEnd(kGetSubTimes, [&] {
        // The table starts with one empty row; each accepted picture fills the last row and then
        // appends a fresh empty one.
        SubPictureTimes times(1);
        VOB_ID_Properties& record = DiscVTS().Item(titleSet).Vob_Id().Item(vob);
        const bool video = record.Vob_Type == "Video";
        const std::int64_t streams = record.SUB_STREAM().Count();
        for (std::int64_t s = 1; s <= streams; ++s) {
            CELL_DETAILS& cells = record.SUB_STREAM().Item(s).CELL_DETAILS();
            for (std::int64_t c = 1; c <= cells.Count(); ++c) {
                bmp& pictures = cells.Item(c).bmp();
                for (std::int64_t b = 1; b <= pictures.Count(); ++b) {
                    BMP_Properties& picture = pictures.Item(b);
                    // Pictures without highlight streams get no row.
                    if (picture.HIGHLIGHT_STREAM().Count() < 1) {
                        continue;
                    }
                    SubPictureRow& row = times.back();
                    row[kColTitleSet] = titleSet;
                    row[kColVob] = vob;
                    row[kColStream] = static_cast<std::int32_t>(s);
                    row[kColCell] = static_cast<std::int32_t>(c);
                    row[kColBmp] = static_cast<std::int32_t>(b);
                    std::string start = picture.Track_Start_Time_To_Video;
                    std::replace(start.begin(), start.end(), ';', ':');
                    // The start is compared only after ';' becomes ':', so "00;00;00;00" also
                    // means frame 0; any other start is measured from a zero time using the
                    // unchanged text.
                    row[kColStart] = start == kZeroTime
                                         ? 0
                                         : SubPictureEndFrame(picture.Track_Start_Time_To_Video,
                                                              kZeroTime);
                    // Only in a "Video" VOB with EnableStop off does a row end at start plus
                    // duration; otherwise it is open-ended and covers every later frame.
                    if (video && !picture.EnableStop) {
                        row[kColEnd] = SubPictureEndFrame(picture.Track_Start_Time_To_Video,
                                                          picture.Track_Duration);
                    } else {
                        row[kColOpenEnd] = 1;
                    }
                    // Every row after the table's first gets the previous-cell flag, even one in
                    // another stream, while the other flags compare indices within the current
                    // cell and stream.
                    if (times.size() > 1) {
                        row[kColPreviousCell] = 1;
                    }
                    if (b > 1) {
                        row[kColPreviousSub] = 1;
                    }
                    if (c < cells.Count()) {
                        row[kColNextCell] = 1;
                    }
                    if (b < pictures.Count()) {
                        row[kColNextSub] = 1;
                    }
                    times.emplace_back();
                }
            }
        }
        return times;
    });
}

std::optional<SubPictureRow> CheckForMenu(const SubPictureTimes& times, std::int32_t frame) {
    // Scanning from the end makes the last covering row win; for example, at frame 450, open-ended
    // rows starting at 0 and 300 give the one from 300.
    for (auto it = times.rbegin(); it != times.rend(); ++it) {
        const SubPictureRow& row = *it;
        if (!row[kColStart].has_value()) {
            continue;
        }
        const std::int32_t start = *row[kColStart];
        const bool covers = Is(row[kColOpenEnd], 1)
                                ? frame >= start
                                : row[kColEnd].has_value() && frame >= start && frame <= *row[kColEnd];
        if (covers) {
            return row;
        }
    }
    return std::nullopt;
}

std::int32_t FindSubPictureStart(const SubPictureTimes& times, const ShownSubPicture& shown,
                                 bool forward) {
    // Only rows of the shown title set, VOB, stream and cell match, with a higher or lower picture
    // number; forward takes the first such row in table order and backward the last.
    const auto matches = [&](const SubPictureRow& row) {
        if (!row[kColBmp].has_value() || !row[kColStart].has_value() || !SameCell(row, shown)) {
            return false;
        }
        return forward ? *row[kColBmp] > shown.BmpIndex : *row[kColBmp] < shown.BmpIndex;
    };
    if (forward) {
        const auto it = std::find_if(times.begin(), times.end(), matches);
        return it == times.end() ? kNoFrame : *(*it)[kColStart];
    }
    const auto it = std::find_if(times.rbegin(), times.rend(), matches);
    return it == times.rend() ? kNoFrame : *(*it)[kColStart];
}

std::int32_t FindCellStart(const SubPictureTimes& times, ShownSubPicture& shown, bool forward) {
    // Unset indices are written back into the caller's `shown`, so they stay 1 after the call.
    if (shown.CellIndex == 0) {
        shown.CellIndex = 1;
    }
    if (shown.StreamIndex == 0) {
        shown.StreamIndex = 1;
    }
    const auto usable = [&](const SubPictureRow& row) {
        return row[kColCell].has_value() && row[kColStart].has_value() && SameStream(row, shown);
    };
    if (forward) {
        for (const SubPictureRow& row : times) {
            // Forward takes the first row of the stream whose cell number exceeds the shown one,
            // which in build order is the next cell's first picture.
            if (usable(row) && *row[kColCell] > shown.CellIndex) {
                return *row[kColStart];
            }
        }
        return kNoFrame;
    }
    for (auto it = times.rbegin(); it != times.rend(); ++it) {
        // Backward wants the last first-picture row (bmp 1) of an earlier cell; failing that, from
        // a later picture of the shown cell, it takes that cell's own first picture.
        if (usable(*it) && *(*it)[kColCell] < shown.CellIndex && Is((*it)[kColBmp], 1)) {
            return *(*it)[kColStart];
        }
    }
    if (shown.BmpIndex > 1) {
        for (auto it = times.rbegin(); it != times.rend(); ++it) {
            if (usable(*it) && *(*it)[kColCell] == shown.CellIndex && Is((*it)[kColBmp], 1)) {
                return *(*it)[kColStart];
            }
        }
    }
    return kNoFrame;
}

double NavigationSeconds(std::int32_t frame) {
    // At a preview rate of 25, for example, frame 300 gives 12 seconds.
    return static_cast<double>(frame) / PreviewFrameRate();
}

}  // namespace velundra::ui
