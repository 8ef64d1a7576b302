// The time table of a menu VOB's sub-pictures with buttons: which sub-picture covers a frame
// and where the sub-picture and cell jumps land.
#include "ui/preview/subpicture_times.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/timecode.h"
#include "ui/preview/button_model.h"

namespace velundra::ui {
namespace {

using testing::ButtonSpec;

const std::vector<ButtonSpec> kOne{testing::At(10, 10, 100, 50)};

std::vector<std::optional<std::int32_t>> Row(const SubPictureRow& row) {
    return {row.begin(), row.end()};
}

class SubPictureTimesTest : public testing::ButtonModelTest {};

TEST_F(SubPictureTimesTest, AVobWithoutHighlightsGivesOneEmptyRowAndNowhereToGo) {
    VOB_ID_Properties& vob = Vob(1, "Video", 1);
    Picture(vob, 1, 1, "00:00:01:00", "00:00:02:00", {});
    const SubPictureTimes times = BuildSubPictureTimes(1, 1);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(Row(times[0]), Row(SubPictureRow{}));
    ShownSubPicture shown{1, 1, 1, 1, 1};
    EXPECT_EQ(FindSubPictureStart(times, shown, true), kNoFrame);
    EXPECT_EQ(FindSubPictureStart(times, shown, false), kNoFrame);
    EXPECT_EQ(FindCellStart(times, shown, true), kNoFrame);
    EXPECT_EQ(FindCellStart(times, shown, false), kNoFrame);
}

TEST_F(SubPictureTimesTest, RowsOfAMovingMenuCountStartEndAndTheOpenDirections) {
    VideoStandard = "PAL";
    VOB_ID_Properties& vob = Vob(1, "Video", 2);
    Picture(vob, 1, 1, "00:00:10:00", "00:00:05:00", kOne);
    Picture(vob, 1, 1, "00:00:20:00", "00:00:02:10", kOne);
    // Without highlight: counted in the cell's positions, no row of its own.
    Picture(vob, 1, 1, "00:00:30:00", "00:00:01:00", {});
    Picture(vob, 1, 2, "00:00:00;00", "00:00:00:00", kOne, /*enableStop=*/true);
    const SubPictureTimes times = BuildSubPictureTimes(1, 1);
    using R = std::vector<std::optional<std::int32_t>>;
    const std::nullopt_t _ = std::nullopt;
    const R expected[] = {
        // vts vob str cell bmp start end  pc   ps  nc  ns  open
        {1, 1, 1, 1, 1, 262, 376, _, _, 1, 1, _},
        {1, 1, 1, 1, 2, 512, 561, 1, 1, 1, 1, _},
        {1, 1, 1, 2, 1, 0, _, 1, _, _, _, 1},
        R(12, std::nullopt),
    };
    ASSERT_EQ(times.size(), std::size(expected));
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(Row(times[i]), expected[i]) << "row " << i;
    }
}

TEST_F(SubPictureTimesTest, AStillMenuShowsFromItsStartWithoutEnd) {
    VideoStandard = "NTSC";
    VOB_ID_Properties& vob = Vob(1, "StillMenu", 1);
    Picture(vob, 1, 1, "00:00:01:00", "00:00:09:00", kOne);
    const SubPictureTimes times = BuildSubPictureTimes(1, 1);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0][kColStart], 45);  // 30 frames plus the half second of 15
    EXPECT_EQ(times[0][kColEnd], std::nullopt);
    EXPECT_EQ(times[0][kColOpenEnd], 1);
}

TEST_F(SubPictureTimesTest, CheckForMenuTakesTheLastCoveringRow) {
    auto row = [](std::int32_t bmp, std::int32_t start, std::optional<std::int32_t> end) {
        SubPictureRow r;
        r[kColTitleSet] = 1;
        r[kColVob] = 1;
        r[kColStream] = 1;
        r[kColCell] = 1;
        r[kColBmp] = bmp;
        r[kColStart] = start;
        r[kColEnd] = end;
        if (!end) {
            r[kColOpenEnd] = 1;
        }
        return r;
    };
    SubPictureRow openWithEnd = row(4, 500, 510);
    openWithEnd[kColOpenEnd] = 1;  // an open row ignores its end
    const SubPictureTimes times{row(1, 10, 100), row(2, 50, 60), row(3, 200, std::nullopt),
                                openWithEnd, SubPictureRow{}};
    const struct {
        std::int32_t frame;
        std::optional<std::int32_t> bmp;
    } cases[] = {{9, std::nullopt}, {10, 1}, {49, 1}, {50, 2}, {60, 2}, {61, 1},
                 {100, 1},          {101, std::nullopt}, {200, 3}, {499, 3}, {900, 4}};
    for (const auto& c : cases) {
        const std::optional<SubPictureRow> found = CheckForMenu(times, c.frame);
        EXPECT_EQ(found ? (*found)[kColBmp] : std::nullopt, c.bmp) << "frame " << c.frame;
    }
}

TEST_F(SubPictureTimesTest, JumpsBetweenSubPicturesAndCells) {
    VideoStandard = "PAL";
    VOB_ID_Properties& vob = Vob(1, "StillMenu", 3);
    // Cell 1: three pictures with buttons at 0, 2 and 4 seconds; cell 2: its first picture
    // without buttons, its second at 10 s; cell 3: one at 20 s. Stream 2 mirrors cell 1.
    Picture(vob, 1, 1, "00:00:00:00", "", kOne);
    Picture(vob, 1, 1, "00:00:02:00", "", kOne);
    Picture(vob, 1, 1, "00:00:04:00", "", kOne);
    Picture(vob, 1, 2, "00:00:08:00", "", {});
    Picture(vob, 1, 2, "00:00:10:00", "", kOne);
    Picture(vob, 1, 3, "00:00:20:00", "", kOne);
    Picture(vob, 2, 1, "00:00:30:00", "", kOne);
    const SubPictureTimes times = BuildSubPictureTimes(1, 1);
    const struct {
        std::int16_t stream, cell;
        std::int32_t bmp;
        int code;  // 0 next picture, 1 previous picture, 2 next cell, 3 previous cell
        std::int32_t frame;
    } cases[] = {
        {1, 1, 1, 0, 62},        {1, 1, 2, 0, 112},     {1, 1, 3, 0, kNoFrame},
        {1, 1, 3, 1, 62},        {1, 1, 1, 1, kNoFrame}, {1, 1, 3, 2, 262},
        {1, 2, 2, 2, 512},       {1, 3, 1, 2, kNoFrame},
        // Cell 2's first picture has no buttons: going back from cell 3 passes it by.
        {1, 3, 1, 3, 0},         {1, 1, 1, 3, kNoFrame},  {1, 1, 3, 3, 0},       {1, 2, 2, 3, 0},
        {2, 1, 1, 2, kNoFrame},  {2, 1, 1, 0, kNoFrame},
        // Nothing on show yet: cell and stream count as the first.
        {0, 0, 0, 2, 262},
    };
    for (const auto& c : cases) {
        ShownSubPicture shown{1, 1, c.cell, c.stream, c.bmp};
        const std::int32_t frame = c.code < 2 ? FindSubPictureStart(times, shown, c.code == 0)
                                              : FindCellStart(times, shown, c.code == 2);
        EXPECT_EQ(frame, c.frame) << "stream " << c.stream << " cell " << c.cell << " bmp "
                                  << c.bmp << " code " << c.code;
    }
}

TEST_F(SubPictureTimesTest, NavigationSeeksAtTheRateThePreviewPlays) {
    const struct {
        const char* standard;
        std::int16_t conversion;
        double seconds;
    } cases[] = {{"NTSC", 0, 10.0}, {"PAL", 0, 12.0}, {"NTSC", 1, 12.0}, {"PAL", 1, 10.0}};
    for (const auto& c : cases) {
        VideoStandard = c.standard;
        Options().Conversion = c.conversion;
        EXPECT_DOUBLE_EQ(NavigationSeconds(300), c.seconds) << c.standard << " " << c.conversion;
    }
}

}  // namespace
}  // namespace velundra::ui
