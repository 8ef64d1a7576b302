// The caption files per menu VOB or cell, their entries retimed from the cell they fall in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings.h"
#include "core/timecode.h"
#include "job/working_folders.h"
#include "subpicture/closed_captions.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

class ClosedCaptionsTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        VideoStandard = "NTSC";
        titleSet_ = &MadeTitleSet({2, 2});
        VOB_ID_Properties& video = titleSet_->Vob_Id().Item(1);
        video.Vob_Type = "Video";
        video.CELL_ID().Item(1).StartFrame = 0;
        video.CELL_ID().Item(1).EndFrame = 300;
        video.CELL_ID().Item(2).StartFrame = 300;
        video.CELL_ID().Item(2).EndFrame = 600;
        VOB_ID_Properties& menu = titleSet_->Vob_Id().Item(2);
        menu.Vob_Type = "StillMenu";
        menu.CELL_ID().Item(1).TotalFrames = 600;
        menu.CELL_ID().Item(2).TotalFrames = 900;
    }
    void Captions(int k, const std::string& entries) const {
        testing::WriteText(workdir::CaptionFile(TitleFolder, k),
                           "Scenarist_SCC V1.0\r\n\r\n" + entries);
    }
    std::string Output(const std::string& name) const {
        return testing::ReadFile(Subtitles() / name);
    }
    VTS_Properties* titleSet_{nullptr};
};

TEST_F(ClosedCaptionsTest, EntriesGoToTheirVobOrCellFileRetimedFromItsStart) {
    Captions(1,
             "00:00:05:00\t9420 9420\r\n\r\n"
             // A time equal to a cell's base falls in that cell.
             "00:00:10:00\t9425 9425\r\n\r\n"
             "no time code here\r\n\r\n"
             // Three entries in one cell of a menu: all three kept, in order.
             "00:00:21:00\t1111\r\n\r\n00:00:22:00\t2222\r\n\r\n00:00:23:00\t3333\r\n");
    testing::WriteText(Subtitles() / "002_002.scc", "an earlier run's");
    ProcessCC(2);  // chain 2 has no caption file

    EXPECT_EQ(Output("001.scc"),
              "Scenarist_SCC V1.0\r\n \r\n00:00:05:02\t9420 9420\r\n \r\n00:00:00:02\t9425 9425\r\n");
    EXPECT_EQ(Output("002_001.scc"),
              "Scenarist_SCC V1.0\r\n \r\n00:00:01:00\t1111\r\n \r\n00:00:02:00\t2222\r\n"
              " \r\n00:00:03:00\t3333\r\n");
    EXPECT_FALSE(fs::exists(Subtitles() / "002_002.scc"));
    EXPECT_TRUE(titleSet_->Vob_Id().Item(1).Line_21_Switch_1);
    EXPECT_EQ(titleSet_->Vob_Id().Item(1).Line_21_FilePath_1, (Subtitles() / "001.scc").string());
    const CELL_ID_Properties& cell = titleSet_->Vob_Id().Item(2).CELL_ID().Item(1);
    EXPECT_TRUE(cell.Line_21_Switch_1);
    EXPECT_EQ(cell.Line_21_FilePath_1, (Subtitles() / "002_001.scc").string());
    EXPECT_FALSE(titleSet_->Vob_Id().Item(2).CELL_ID().Item(2).Line_21_Switch_1);
    EXPECT_TRUE(MainLogHas("no time code and data: " + workdir::CaptionFile(TitleFolder, 1) +
                           " line 7"));

    // A second run leaves the same files.
    const std::string vob = Output("001.scc");
    const std::string menuCell = Output("002_001.scc");
    ProcessCC(2);
    EXPECT_EQ(Output("001.scc"), vob);
    EXPECT_EQ(Output("002_001.scc"), menuCell);
}

TEST_F(ClosedCaptionsTest, AnEntryBeforeEveryCellIsLeftOutAndTheLaterOnesKept) {
    titleSet_->Vob_Id().Item(1).CELL_ID().Item(1).StartFrame = 30;
    Captions(1, "00:00:00:10\t9420\r\n\r\n00:00:02:00\t9421\r\n\r\n00:00:00:20\t9422\r\n");
    ProcessCC(1);
    // The third entry is before every cell too, but a cell is known by then: it stays there.
    EXPECT_EQ(Output("001.scc"),
              "Scenarist_SCC V1.0\r\n \r\n00:00:01:02\t9421\r\n \r\n00:00:00:00\t9422\r\n");
    EXPECT_TRUE(MainLogHas("before every menu cell: " + workdir::CaptionFile(TitleFolder, 1) +
                           " line 3"));
}

}  // namespace
}  // namespace velundra
