#pragma once

// Which menu sub-picture is on screen at a frame of the asset being previewed, and where
// the navigation buttons jump: the time table of the selected VOB's sub-pictures that carry
// buttons. Frames count at the preview's frame rate (PreviewFrameRate).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velundra::ui {

// The sub-picture on show; BmpIndex 0 is none.
struct ShownSubPicture {
    std::int16_t VtsIndex{0};
    std::int16_t VobIndex{0};
    std::int16_t CellIndex{0};
    std::int16_t StreamIndex{0};
    std::int32_t BmpIndex{0};
    // The next showing redraws even when the sub-picture is unchanged.
    bool RedrawRequested{false};
};

// Columns of a time-table row.
enum SubPictureColumn : int {
    kColTitleSet = 0,
    kColVob = 1,
    kColStream = 2,
    kColCell = 3,
    kColBmp = 4,
    kColStart = 5,
    kColEnd = 6,
    kColPreviousCell = 7,
    kColPreviousSub = 8,
    kColNextCell = 9,
    kColNextSub = 10,
    kColOpenEnd = 11,
};

// One row per sub-picture with highlights; every cell a number or empty. The table always
// ends with one row of empty cells.
using SubPictureRow = std::array<std::optional<std::int32_t>, 12>;
using SubPictureTimes = std::vector<SubPictureRow>;

// What the searches answer when there is nowhere to go.
inline constexpr std::int32_t kNoFrame = 99999;

// The table of VOB position `vob` of DiscVTS item `titleSet`.
SubPictureTimes BuildSubPictureTimes(std::int16_t titleSet, std::int16_t vob);

// The row covering the frame, the last one in the table when several do.
std::optional<SubPictureRow> CheckForMenu(const SubPictureTimes& times, std::int32_t frame);

// The start frame of the next (forward) or previous sub-picture of the cell on show.
std::int32_t FindSubPictureStart(const SubPictureTimes& times, const ShownSubPicture& shown,
                                 bool forward);
// The start frame of the first sub-picture of the next or previous cell of the stream on
// show; going back from a later sub-picture of the first cell, that cell's own start. An
// unset cell or stream of `shown` becomes 1 and stays so.
std::int32_t FindCellStart(const SubPictureTimes& times, ShownSubPicture& shown, bool forward);

// Where the video goes for a frame of the time table: the frame at the rate the preview
// plays, which in a conversion job is the converted standard's.
double NavigationSeconds(std::int32_t frame);

}  // namespace velundra::ui
