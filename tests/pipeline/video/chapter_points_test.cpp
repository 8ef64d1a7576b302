// Chapter positions of film material and the rescaling of frame counts and time codes for a
// PAL/NTSC conversion.
#include <gtest/gtest.h>

#include "core/timecode.h"
#include "pipeline/video/chapter_points.h"
#include "pipeline/video/video_test_support.h"

namespace velundra::testing {
namespace {

// The fixture's title set has one VOB id with two cells; the tests address it as VOB id 1, cell 2.
class ChapterPointsTest : public VideoStageTest {
protected:
    void SetUp() override {
        VideoStageTest::SetUp();
        VOB_ID_Properties& vob = *TitleSet().Vob_Id().Add();
        vob.CELL_ID().Add();
        vob.CELL_ID().Add();
    }
    VOB_ID_Properties& Vob() { return TitleSet().Vob_Id().Item(1); }
};

TEST_F(ChapterPointsTest, LocationOfFilmStartsAndOtherRates) {
    // At these rates only 24.0 changes the location, for example 10 becomes 8; Conversion 2 gives
    // the same results.
    EXPECT_EQ(GetLocation(0, 23.976, 1, 2), 0);
    EXPECT_EQ(GetLocation(250, 25.0, 1, 2), 250);
    EXPECT_EQ(GetLocation(250, 29.97, 1, 2), 250);
    EXPECT_EQ(GetLocation(10, 24.0, 1, 2), 8);
    // A value only an edited registry holds converts nothing.
    Options().Conversion = 2;
    EXPECT_EQ(GetLocation(10, 24.0, 1, 2), 8);
    EXPECT_EQ(GetLocation(250, 29.97, 1, 2), 250);
}

TEST_F(ChapterPointsTest, PulldownGroupsAndTheirMarks) {
    struct Case {
        std::int32_t frames;
        std::int16_t muxman;
        std::int32_t film;
        bool marked;
    };
    // For 13 frames the log traces CalcValue=2 and Adjust=8, then the -3_2 mark, then
    // NewCalcValue=3 and Adjust=10; with Muxman 1, 13 frames give 11 unmarked, while 14 frames are
    // marked because muxman requires it.
    for (const Case& c : {Case{10, 0, 8, false}, Case{12, 0, 10, false}, Case{13, 0, 10, true},
                          Case{13, 1, 11, false}, Case{14, 0, 11, false}, Case{14, 1, 11, true},
                          Case{11, 0, 9, false}}) {
        Options().Muxman = c.muxman;
        // Both marks are cleared before each case, so each case's expected mark is its own.
        Vob().PulldownType.clear();
        Vob().CELL_ID().Item(2).PulldownType.clear();
        EXPECT_EQ(NewGetPulldown(c.frames, 1, 2), c.film) << c.frames;
        EXPECT_EQ(Vob().PulldownType, c.marked ? " -3_2" : "") << c.frames;
        EXPECT_EQ(Vob().CELL_ID().Item(2).PulldownType, c.marked ? " -3_2" : "") << c.frames;
    }
    const std::string log = MainLogText();
    EXPECT_NE(log.find("Frames=13:CalcValue=2:Adjust=8\r\nVob=1:Cellid=2 flagged for -3_2 "
                       "pulldown\r\nNewCalcValue=3:Adjust=10\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("Vob=1:Cellid=2 flagged for -3_2 pulldown [muxman requires it]"),
              std::string::npos);
}

TEST_F(ChapterPointsTest, FrameCountsAtTheOtherRate) {
    // 250 frames at 25 fps become 300, 300 at 29.97 become 250, 240 at 23.976 become 250, and 1
    // frame stays 1.
    EXPECT_EQ(ConvertFrameDuration(1, 25.0, true), 1);
    EXPECT_EQ(ConvertFrameDuration(250, 25.0, true), 300);
    EXPECT_EQ(ConvertFrameDuration(300, 29.97, true), 250);
    EXPECT_EQ(ConvertFrameDuration(240, 23.976, true), 250);
}

TEST_F(ChapterPointsTest, FrameFieldOfATimeCodeAtTheOtherRate) {
    VideoStandard = "PAL";
    // Only the frame field is rescaled: under PAL, 24 becomes 29 and 05 becomes 06; the NTSC
    // result also writes ';' before the frame field.
    EXPECT_EQ(ConvertFrameTime("00:00:10:24"), "00:00:10:29");
    EXPECT_EQ(ConvertFrameTime("00:00:10:05"), "00:00:10:06");
    EXPECT_EQ(ConvertFrameTime("00:00:10:00"), "00:00:10:00");
    VideoStandard = "NTSC";
    EXPECT_EQ(ConvertFrameTime("00:00:10:29"), "00:00:10;24");
}

TEST_F(ChapterPointsTest, ATimeCodeWithoutANumericFrameFieldEndsTheProgram) {
    VideoStandard = "PAL";
    // The program's end is turned into a ProgramEnded exception by the fixture.
    EXPECT_THROW(ConvertFrameTime("00:00:10:x1"), ProgramEnded);
}

TEST_F(ChapterPointsTest, StillMenuUnderConversionKeepsItsCells) {
    Options().Conversion = 1;
    VideoStandard = "PAL";
    Vob().Vob_Type = "StillMenu";
    Vob().CELL_ID().Item(1).Track_Duration = "00:00:05:00";
    // A StillMenu cell keeps its duration and EndFrame 0, and the call returns 1.
    EXPECT_EQ(ConvertCellTimes(1, 0, 1, 1), 1);
    EXPECT_EQ(Vob().CELL_ID().Item(1).Track_Duration, "00:00:05:00");
    EXPECT_EQ(Vob().CELL_ID().Item(1).EndFrame, 0);
}

TEST_F(ChapterPointsTest, SlideShowUnderConversionKeepsItsTimeAndEncodesOneFrame) {
    Options().Conversion = 1;
    VideoStandard = "PAL";
    Vob().Vob_Type = "SlideShow";
    CELL_ID_Properties& cell = Vob().CELL_ID().Item(1);
    cell.Track_Duration = "00:00:05:10";
    cell.Data_End_Time = "00:00:05:09";
    // At 25 fps the SlideShow cell's frame fields are rescaled, 10 to 12 and 09 to 11, and its
    // EndFrame goes past 150.
    EXPECT_EQ(ConvertCellTimes(1, 25.0, 1, 1), 1);
    EXPECT_EQ(cell.Track_Duration, "00:00:05:12");
    EXPECT_EQ(cell.Data_End_Time, "00:00:05:11");
    EXPECT_GT(cell.EndFrame, 150);
}

}  // namespace
}  // namespace velundra::testing
