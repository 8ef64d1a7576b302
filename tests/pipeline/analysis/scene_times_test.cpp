/*
 * Tests of EnableScenes on a title set built in memory. The fixture makes the video manager and an
 * empty title set at index 2. Vob appends VOB IDs whose cells carry IFO playback times encoded
 * from frame counts. Each test calls EnableScenes, then reads back the cells' frame ranges,
 * carried totals and time texts. Video cells run on from one another, combo cells each restart at
 * zero, and still menu cells take a fixed length.
 */
#include "pipeline/analysis/scene_times.h"

#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::PipelineTest;

// A cell's playback time as the IFO holds it, for a frame count at 30 or 25 a second.
std::int32_t PlaybackTime(std::int32_t frames, std::int32_t rate) {
    // bcd packs a value of 0 to 99 as two decimal digits in one byte: 45 becomes 4*16+5 = 0x45.
    auto bcd = [](std::int32_t v) { return static_cast<std::uint32_t>(v / 10 * 16 + v % 10); };
    const std::int32_t seconds = frames / rate;
    // The low byte holds the leftover frames in BCD, with the top bits marking the rate: 0x40 for
    // 25 a second, 0xC0 for 30. For example, 100 frames at 30 leave 10 frames, giving 0x10|0xC0 =
    // 0xD0.
    const std::uint32_t frameByte = bcd(frames % rate) | (rate == 25 ? 0x40u : 0xC0u);
    // Hours, minutes and seconds fill the upper three bytes, so 100 frames at 30 encode as
    // 0x000003D0.
    return static_cast<std::int32_t>(bcd(seconds / 3600) << 24 | bcd(seconds / 60 % 60) << 16 |
                                     bcd(seconds % 60) << 8 | frameByte);
}

class SceneTimesTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        VideoStandard = "NTSC";
        NewTitleSet();
    }
    // The video manager and an empty title set 1 at index 2.
    void NewTitleSet() {
        // The disc model is released first, so each call starts from an empty disc, including the
        // per-case call in the still-menu test.
        ReleaseDiscVTS();
        DiscVTS().Add(0, "", "", "");
        DiscVTS().Add(0, "", "", "")->Video().Add();
        // Index 1 is the video manager, so index 2 makes the scene code work on the title set.
        CurrentTitleSetIndex = 2;
    }
    // Appends a VOB ID of this type with cells of these frame counts.
    void Vob(const std::string& type, const std::vector<std::int32_t>& cells) {
        VTS_Properties& titleSet = DiscVTS().Item(2);
        auto vob = titleSet.Vob_Id().Add();
        vob->Vob_Type = type;
        auto ifoVob = titleSet.Video().Item(1).VobId().Add();
        // The rate is read when Vob runs, so VideoStandard must be set before Vob is called.
        const std::int32_t rate = VideoStandard == "NTSC" ? 30 : 25;
        for (std::int32_t frames : cells) {
            vob->CELL_ID().Add();
            // Each cell is added to both the VOB model and the IFO video list at the same
            // position, so Cell(v, c) lines up with the playback time it was given.
            ifoVob->CellId().Add()->BCD = PlaybackTime(frames, rate);
        }
    }
    CELL_ID_Properties& Cell(int v, int c) {
        return DiscVTS().Item(2).Vob_Id().Item(v).CELL_ID().Item(c);
    }

    struct Expected {
        std::int32_t start, end, total;
        std::string sceneStart, cellStart, cellEnd, dataEnd, duration;
    };
    void ExpectCell(int v, int c, const Expected& e) {
        SCOPED_TRACE(::testing::Message() << "VOB ID " << v << " cell " << c);
        const CELL_ID_Properties& cell = Cell(v, c);
        EXPECT_EQ(cell.StartFrame, e.start);
        EXPECT_EQ(cell.EndFrame, e.end);
        EXPECT_EQ(cell.TotalFrames, e.total);
        EXPECT_EQ(cell.Track_Scene_StartTime, e.sceneStart);
        EXPECT_EQ(cell.ActualSceneTimeWithoutDrop, e.cellStart);
        EXPECT_EQ(cell.ActualSceneEndTimeWithOutDrop, e.cellEnd);
        EXPECT_EQ(cell.Data_End_Time, e.dataEnd);
        EXPECT_EQ(cell.Track_Duration, e.duration);
    }
};

TEST_F(SceneTimesTest, VideoCellsRunOnAndTheNextVobIdCarriesTheTotal) {
    Vob("Video", {100, 50});
    Vob("Video", {30});
    EnableScenes();
    // The 100-frame first cell spans frames 0 to 100 and ends at 00:00:03:10. Its data end falls
    // one frame earlier.
    ExpectCell(
        1, 1,
        {0, 100, 0, "00:00:00:01", "00:00:00:00", "00:00:03:10", "00:00:03:09", "00:00:03:10"});
    ExpectCell(
        1, 2,
        {100, 150, 99, "00:00:03:10", "00:00:03:10", "00:00:05:00", "00:00:04:29", "00:00:05:00"});
    // 149 - 99 + 99 + 1
    EXPECT_EQ(Cell(2, 1).TotalFrames, 150);
    EXPECT_EQ(Cell(2, 1).StartFrame, 0);
    EXPECT_EQ(Cell(2, 1).EndFrame, 30);
}

TEST_F(SceneTimesTest, AShortCellAfterTheFirstIsLengthenedAtThePreviousCellsCost) {
    Vob("Video", {100, 10});
    EnableScenes();
    // The first cell gives up frames: it ends at 94, and the 10-frame cell then runs from 95 to
    // 110.
    EXPECT_EQ(Cell(1, 1).EndFrame, 94);
    ExpectCell(
        1, 2,
        {95, 110, 99, "00:00:03:05", "00:00:03:05", "00:00:03:20", "00:00:03:19", "00:00:03:20"});
}

TEST_F(SceneTimesTest, AShortFirstCellStaysAsItIs) {
    Vob("Video", {10, 100});
    EnableScenes();
    EXPECT_EQ(Cell(1, 1).StartFrame, 0);
    EXPECT_EQ(Cell(1, 1).EndFrame, 10);
    EXPECT_EQ(Cell(1, 2).StartFrame, 10);
}

TEST_F(SceneTimesTest, AStillMenuCellLastsTheStillsLengthWhateverItsPlaybackTime) {
    struct Case {
        std::string standard;
        std::int32_t end;
        std::string dataEnd, duration;
    };
    // Whatever its 250-frame playback time, a still cell ends at 16 frames in NTSC and 13 in PAL.
    // PAL times use ';' as the separator.
    for (const Case& c : {Case{"NTSC", 16, "00:00:00:15", "00:00:00:16"},
                          Case{"PAL", 13, "00:00:00;12", "00:00:00;13"}}) {
        SCOPED_TRACE(c.standard);
        NewTitleSet();
        VideoStandard = c.standard;
        Vob("StillMenu", {250});
        EnableScenes();
        EXPECT_EQ(Cell(1, 1).StartFrame, 0);
        EXPECT_EQ(Cell(1, 1).EndFrame, c.end);
        EXPECT_EQ(Cell(1, 1).Data_End_Time, c.dataEnd);
        EXPECT_EQ(Cell(1, 1).Track_Duration, c.duration);
        EXPECT_EQ(Cell(1, 1).Track_Scene_StartTime, "");
    }
}

TEST_F(SceneTimesTest, ComboCellsEachStartAtFrameZeroAndAddUp) {
    Vob("Combo", {60, 40, 20});
    EnableScenes();
    // Each combo cell carries the sum of the cells before it as its total: 0, then 60, then 60+40
    // = 100.
    ExpectCell(1, 1, {0, 60, 0, "", "00:00:00:00", "00:00:01:29", "00:00:01:29", "00:00:02:00"});
    ExpectCell(1, 2, {0, 40, 60, "", "00:00:00:00", "00:00:01:09", "00:00:01:09", "00:00:01:10"});
    ExpectCell(1, 3, {0, 20, 100, "", "00:00:00:00", "00:00:00:19", "00:00:00:19", "00:00:00:20"});
}

TEST_F(SceneTimesTest, ASingleCellFirstVobIdRaisesNoCarry) {
    Vob("Video", {100});
    Vob("Video", {50, 50});
    EnableScenes();
    // With only one cell in the first VOB ID, the next VOB ID's first cell carries no total.
    EXPECT_EQ(Cell(2, 1).TotalFrames, 0);
    EXPECT_EQ(Cell(2, 2).TotalFrames, 49);
}

TEST_F(SceneTimesTest, NoVobIdsOrNoCellsChangeNothing) {
    // EnableScenes runs with no VOB IDs and again with a VOB ID that has no cells. Neither run
    // adds any cells.
    EnableScenes();
    Vob("Video", {});
    EnableScenes();
    EXPECT_EQ(DiscVTS().Item(2).Vob_Id().Item(1).CELL_ID().Count(), 0);
}

}  // namespace
}  // namespace velundra
