// The cell loader: one bitmap record per event line of every converted script, under the
// VOB id, stream and cell its bitmap names, the highlight marks, and the time stamps of the
// index when highlight checks are on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "job/working_folders.h"
#include "subpicture/sst_cells.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// A script as the converter writes it: 16 header lines, then the given lines.
std::string Script(const std::vector<std::string>& lines) {
    std::string text =
        "st_format\t2\r\nDisplay_Start\tnon_forced\r\nTV_Type\t\tPAL\r\nTape_Type\tNON_DROP\r\n"
        "Pixel_Area\t(2 575)\r\nDirectory\tC:\\\r\nSubtitle\tPGC_10x20\r\n"
        "Display_Area\t(0 2 719 575)\r\nContrast\t(15 15 15 0)\r\n\r\nPA\t(0 0 0 - - - )\r\n"
        "E1\t(255 0 0 - - - )\r\n"
        // A line of an event's form in the header is no event.
        "0009\t00:00:00:00\t00:00:01:00\tPGC_10x20_0009_V1_C1_Highlight.bmp\r\n"
        "BG\t(255 255 255 - - - )\r\n\r\nSP_NUMBER\tSTART\tEND\tFILE_NAME\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

std::string Event(int number, int vob, int cell, const std::string& kind = "Subtitle") {
    char line[128];
    std::snprintf(line, sizeof line,
                  "%04d\t00:00:00:00\t99:99:99:99\tPGC_10x20_%04d_V%d_C%d_%s.bmp", number, number,
                  vob, cell, kind.c_str());
    return line;
}

class SstCellsTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        titleSet_ = &MadeTitleSet({2, 3});
        Options().ExamineHighlights = 0;
    }

    void WriteScript(int k, int s, const std::vector<std::string>& lines) const {
        testing::WriteText(workdir::SubpictureScript(TitleFolder, k, s), Script(lines));
    }
    void WriteIndex(int k, const std::vector<std::string>& lines) const {
        std::string text =
            "# VobSub index file, v7 (do not modify this line!)\r\nsize: 720x576\r\n";
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        testing::WriteText(workdir::SubpictureIndex(TitleFolder, k), text);
    }

    VOB_ID_Properties& Vob(int v) const { return titleSet_->Vob_Id().Item(v); }
    std::int64_t Bitmaps(int v, int s, int c) const {
        return Vob(v).SUB_STREAM().Item(s).CELL_DETAILS().Item(c).bmp().Count();
    }

    VTS_Properties* titleSet_{nullptr};
};

TEST_F(SstCellsTest, EventsBecomeBitmapsOfTheirStreamAndCellInScriptOrder) {
    velundra::Run().StreamCount = 3;
    WriteIndex(1, {});
    WriteScript(1, 0,
                {"Color\t (1 2 3 0)", Event(1, 2, 2), "Contrast\t(15 15 15 0)", Event(2, 2, 2), "",
                 Event(3, 2, 1, "Highlight"), "#" + Event(4, 2, 1)});
    // A bitmap of a VOB the title set has not got, then one without its ids, then one of a
    // cell past the VOB's: each adds nothing and the lines after them still count.
    WriteScript(1, 2,
                {Event(1, 7, 1), "0002\t00:00:00:00\t99:99:99:99\tPGC_10x22_0002.bmp",
                 Event(3, 1, 5, "Highlight"), "0004\t00:00:00:00", Event(5, 1, 2)});
    LoadSSTCells(1);

    // Stream 1 (slot 0): cell 2 two bitmaps, cell 1 two (one commented out, still counted).
    ASSERT_EQ(Vob(2).SUB_STREAM().Count(), 1);
    EXPECT_EQ(Vob(2).SUB_STREAM().Item(1).CELL_DETAILS().Count(), 3);
    EXPECT_EQ(Bitmaps(2, 1, 1), 2);
    EXPECT_EQ(Bitmaps(2, 1, 2), 2);
    EXPECT_EQ(Bitmaps(2, 1, 3), 0);
    EXPECT_TRUE(Vob(2).HighLight_Present);
    EXPECT_TRUE(Vob(2).CELL_ID().Item(1).Bmps);
    EXPECT_FALSE(Vob(2).CELL_ID().Item(2).Bmps);
    // Slot 2 only for VOB 1, whose slot 1 is made empty and slot 2 (not there) never.
    ASSERT_EQ(Vob(1).SUB_STREAM().Count(), 3);
    EXPECT_EQ(Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Count(), 0);
    EXPECT_EQ(Vob(1).SUB_STREAM().Item(2).CELL_DETAILS().Count(), 0);
    EXPECT_EQ(Vob(1).SUB_STREAM().Item(3).CELL_DETAILS().Count(), 2);
    EXPECT_EQ(Bitmaps(1, 3, 2), 1);
    EXPECT_EQ(Bitmaps(1, 3, 1), 0);
    EXPECT_FALSE(Vob(1).HighLight_Present);
    EXPECT_EQ(titleSet_->Vob_Id().Count(), 2);
    EXPECT_TRUE(MainLogHas(" \r\n\tPGC Number = 1\r\n"));
}

TEST_F(SstCellsTest, ScriptsAreReadOnlyForChainsWithAnIndexAndStreamsBelowTheCount) {
    velundra::Run().StreamCount = 1;
    WriteScript(1, 0, {Event(1, 1, 1)});
    WriteScript(2, 0, {Event(1, 1, 2)});
    WriteScript(2, 1, {Event(1, 1, 1)});
    WriteIndex(2, {});
    LoadSSTCells(2);
    EXPECT_EQ(Vob(1).SUB_STREAM().Count(), 1);
    EXPECT_EQ(Bitmaps(1, 1, 2), 1);
    EXPECT_EQ(Bitmaps(1, 1, 1), 0);
    EXPECT_FALSE(MainLogHas("PGC Number = 1"));
    EXPECT_TRUE(MainLogHas("PGC Number = 2"));

    // An index whose scripts are all missing logs its chain and makes nothing.
    StartJobModel();
    titleSet_ = &MadeTitleSet({1});
    fs::remove(workdir::SubpictureScript(TitleFolder, 2, 0));
    LoadSSTCells(2);
    EXPECT_EQ(Vob(1).SUB_STREAM().Count(), 0);
}

TEST_F(SstCellsTest, TimeStampsOfTheIndexGoToTheBitmapsInOrderWhenHighlightChecksAreOn) {
    velundra::Run().StreamCount = 2;
    WriteScript(1, 0, {Event(1, 1, 2, "Highlight"), Event(2, 1, 2, "Highlight")});
    WriteScript(1, 1, {Event(1, 2, 1)});
    WriteIndex(1, {
                      "timestamp: 00:00:00:000, PTS:00000063, filepos: 000000000",
                      "id: --, index: 0",
                      "# Vob/Cell ID: 1, 2 (PTS: 0)",
                      "timestamp: 00:00:00:000, PTS:00000100, filepos: 000000000",
                      "timestamp: 00:00:01:000, PTS:zz, filepos: 000000800",
                      // The script has two events here: the third gets a record of its own.
                      "timestamp: 00:00:02:000, PTS:00000300, filepos: 000001000",
                      // Another language's stream is not recognised: its stamps go on in
                      // the stream of the last recognised line.
                      "id: en, index: 1",
                      "# Vob/Cell ID: 2, 1 (PTS: 0)",
                      "timestamp: 00:00:00:000, PTS:0002bf20, filepos: 000001800",
                      "id: --, index: 1",
                      "# Vob/Cell ID: 2, 1 (PTS: 0)",
                      "timestamp: 00:00:00:000, PTS:0002bf21, filepos: 000002000",
                      // Cells and streams the title set has not got are passed over.
                      "# Vob/Cell ID: 2, 9 (PTS: 0)",
                      "timestamp: 00:00:00:000, PTS:00000001, filepos: 000002800",
                      "id: --, index: 40",
                      "# Vob/Cell ID: 1, 1 (PTS: 0)",
                      "timestamp: 00:00:00:000, PTS:00000001, filepos: 000003000",
                  });
    Options().ExamineHighlights = 0;
    LoadSSTCells(1);
    ASSERT_EQ(Bitmaps(1, 1, 2), 2);
    EXPECT_EQ(Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(2).bmp().Item(1).PTSstamp, 0);

    StartJobModel();
    titleSet_ = &MadeTitleSet({2, 3});
    Options().ExamineHighlights = 1;
    LoadSSTCells(1);
    bmp& cell2 = Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(2).bmp();
    ASSERT_EQ(cell2.Count(), 3);
    EXPECT_EQ(cell2.Item(1).PTSstamp, 0x100);
    EXPECT_EQ(cell2.Item(2).PTSstamp, 0x100) << "a stamp that is no number keeps the one before";
    EXPECT_EQ(cell2.Item(3).PTSstamp, 0x300);
    // VOB 2 cell 1 of stream 2 (index 1): the first stamp under "en" went to stream 1.
    EXPECT_EQ(Vob(2).SUB_STREAM().Item(1).CELL_DETAILS().Item(1).bmp().Item(1).PTSstamp, 0x2bf20);
    EXPECT_EQ(Vob(2).SUB_STREAM().Item(2).CELL_DETAILS().Item(1).bmp().Item(1).PTSstamp, 0x2bf21);
    EXPECT_EQ(Vob(2).SUB_STREAM().Count(), 2);
    EXPECT_EQ(Vob(2).SUB_STREAM().Item(2).CELL_DETAILS().Count(), 3);
    EXPECT_EQ(Vob(1).SUB_STREAM().Count(), 1);
}

}  // namespace
}  // namespace velundra
