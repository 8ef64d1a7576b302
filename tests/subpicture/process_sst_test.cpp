// Loading the menu sub-picture scripts into the bitmap records: times by the time rules,
// areas, colours and contrasts from the most recent header lines, names, display modes,
// the resize of a PAL/NTSC conversion, and the refusals of input it cannot read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "job/install_files.h"
#include "job/working_folders.h"
#include "subpicture/process_sst.h"
#include "subpicture/sst_cells.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// 16 header lines; a colour line at position 15 is one the loader must pass over.
std::string Header(const std::string& pixel = "Pixel_Area\t(2 573)",
                   const std::string& display = "Display_Area\t(0 2 719 573)",
                   const std::string& contrast = "Contrast\t(15 15 15 0)") {
    const std::vector<std::string> lines = {
        "st_format\t2", "Display_Start\tnon_forced", "TV_Type\t\tPAL", "Tape_Type\tNON_DROP",
        pixel, "Directory\tC:\\", "Subtitle\tPGC_10x20", display, contrast, "", "PA\t(0 0 0)",
        "E1\t(255 0 0)", "E2\t(0 0 255)", "BG\t(255 255 255)", "",
        "Color\t (9 9 9 9)"};
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\r\n";
    }
    return text;
}

// A PAL frame count as the scene step writes it.
std::string Time(int frames) {
    char text[32];
    std::snprintf(text, sizeof text, "00:00:%02d;%02d", frames / 25, frames % 25);
    return text;
}

std::string Event(const std::string& number, const char* start, const char* end, int vob,
                  int cell, const char* kind = "Subtitle") {
    const std::string n = number[0] == '#' ? number.substr(1) : number;
    return number + "\t" + start + "\t" + end + "\tPGC_10x20_" + n + "_V" +
           std::to_string(vob) + "_C" + std::to_string(cell) + "_" + kind + ".bmp";
}

class ProcessSstTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        BuildModel();
    }
    void BuildModel() {
        MadeTitleSet({2});
        titleSet_ = &MadeTitleSet({2, 1});  // title set 1 at DiscVTS position 2
        titleSet_->OutputDir = TitleFolder;
        VideoStandard = "PAL";
        for (int v = 1; v <= 2; ++v) {
            VOB_ID_Properties& vob = titleSet_->Vob_Id().Item(v);
            vob.Vob_Type = "StillMenu";
            for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
                CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
                cell.EndFrame = 250;
                cell.Track_Duration = "00:00:10;00";
                titleSet_->Video().Item(1).VobId().Item(v).CellId().Item(c).BCD = 0x00001040;
            }
        }
        SubStreamModeTable.resize(3);
        for (int s = 0; s < 32; ++s) {
            SubStreamModeTable[2].Mode[20 + s] = "Normal";
            SubStreamModeTable[2].StreamInfo[20 + s].Folder = "fr";
        }
    }

    void Index(int k, const std::string& size = "size: 720x576\r\norg: 0, 6\r\n") const {
        testing::WriteText(workdir::SubpictureIndex(TitleFolder, k),
                           "# VobSub index file, v7\r\n" + size);
    }
    void Script(int k, int s, const std::string& header, const std::vector<std::string>& lines) {
        std::string text = header;
        for (const std::string& l : lines) {
            text += l + "\r\n";
        }
        testing::WriteText(workdir::SubpictureScript(TitleFolder, k, s), text);
    }
    // The records as the cell loader makes them, then the loading.
    bool Load(std::int16_t chains, std::int16_t streams = 2) {
        velundra::Run().StreamCount = 32;
        LoadSSTCells(chains);
        return ProcessSST(chains, streams);
    }
    VOB_ID_Properties& Vob(int v) const { return titleSet_->Vob_Id().Item(v); }
    BMP_Properties& Record(int v, int s, int c, int p) const {
        return Vob(v).SUB_STREAM().Item(s).CELL_DETAILS().Item(c).bmp().Item(p);
    }

    VTS_Properties* titleSet_{nullptr};
};

TEST_F(ProcessSstTest, EachActiveEventFillsItsRecord) {
    Index(1);
    Script(1, 0, Header(),
           {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1),
            Event("0002", "00:00:03;00", "99:99:99:99", 1, 1, "Highlight"),
            Event("0003", "00:00:10;20", "00:00:12;00", 1, 2)});
    ASSERT_FALSE(Load(1));

    const BMP_Properties& first = Record(1, 1, 1, 1);
    EXPECT_EQ(first.Track_Start_Time_To_Video, "00:00:01;00");
    EXPECT_EQ(first.EndFrame, "00:00:02;00");  // ends before the next: a stop
    EXPECT_TRUE(first.EnableStop);
    EXPECT_EQ(first.Track_Duration, "00:00:01;00");
    EXPECT_EQ(first.Data_Duration, "00:00:00;24");
    EXPECT_EQ(first.Stop_Time_To_Video, "00:00:00;24");
    EXPECT_EQ(first.Stop_Duration, "00:00:01;00");
    EXPECT_EQ(first.Cell_FileName, "VTS1_1_1_0001");
    EXPECT_EQ(first.FilePath, (Subtitles() / "PGC_10x20_0001_V1_C1_Subtitle.bmp").string());
    EXPECT_EQ(first.BCD_Duration, 0x00001040);
    EXPECT_EQ(first.Display_Mode, "Normal");
    EXPECT_EQ(first.Language, "fr");
    EXPECT_EQ(first.Drop, "NON_DROP");
    EXPECT_EQ(first.ForcedStart, "Yes");
    EXPECT_EQ(first.Width, 720);
    EXPECT_EQ(first.Resolution, "PAL");
    EXPECT_EQ(first.Height, 574);
    EXPECT_EQ(first.ConvertedSubSizeY, 0);
    // Areas as read, and scaled to the other height to the nearest line.
    EXPECT_EQ(first.Display_Area_Y2, 573);
    EXPECT_EQ(first.ConvertedDisplay_Area_Y2, 478);
    EXPECT_EQ(first.ConvertedDisplay_Area_X2, 719);
    EXPECT_EQ(first.Pixel_Area_Top, 2);
    EXPECT_EQ(first.ConvertedPixel_Area_Bottom, 478);
    EXPECT_EQ(first.ConvertedHeight, 480);
    EXPECT_EQ(first.ConvertedWidth, 720);
    EXPECT_EQ(first.ConvertedOriginY, 5);
    // The colour line of position 16, not the one at 15.
    EXPECT_EQ(first.Color_E1, 1);
    EXPECT_EQ(first.Color_E2, 0);
    EXPECT_EQ(first.Contrast_E1, 15);

    const BMP_Properties& open = Record(1, 1, 1, 2);
    EXPECT_EQ(open.EndFrame, "00:00:10;00");  // an open end on the cell's last: the cell end
    EXPECT_EQ(open.Track_Duration, "00:00:07;00");
    EXPECT_TRUE(open.HighLight_Present);
    EXPECT_TRUE(Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(1).HighLights);

    // The open highlight shows on into cell 2 up to the unit of cell 2's own, which comes
    // after the record carried in.
    const BMP_Properties& second = Record(1, 1, 2, 2);
    EXPECT_EQ(second.Track_Start_Time_To_Video, "00:00:00;20");  // from its own cell's start
    EXPECT_EQ(second.Cell_FileName, "VTS1_1_1_0003");

    EXPECT_EQ(Vob(1).TotalSubs, 4);
    EXPECT_TRUE(Vob(1).CELL_ID().Item(2).Cell_Sub_Present);
    EXPECT_TRUE(Vob(1).SUB_STREAM().Item(1).StreamUsed);
}

TEST_F(ProcessSstTest, PositionsRestartPerScriptWhileHeaderValuesCarryOver) {
    Index(1);
    // Chain 2's index has no size line: chain 1's size stays in force.
    Index(2, "org: 0, 0\r\n");
    Script(1, 0, Header(),
           {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1),
            Event("0002", "00:00:03;00", "00:00:04;00", 2, 1),
            Event("0003", "00:00:05;00", "00:00:06;00", 1, 1)});
    // Stream 12 of chain 2 (PGC_20x32.sst): no area, colour or contrast lines of its own
    // after position 15 (nor a display-start line, which would count as a display area).
    std::string bare = Header("x", "y", "z");
    bare.replace(bare.find("Display_Start"), 5, "Start");
    Script(2, 12, bare,
           {Event("0001", "00:00:01;00", "00:00:02;00", 1, 1),
            Event("0002", "00:00:03;00", "00:00:04;00", 1, 1)});
    // A chain without an index is not read.
    Script(3, 0, Header(), {"Color\t (1 2 3 0)", Event("0001", "00:00:07;00", "00:00:08;00", 2, 1)});
    ASSERT_FALSE(Load(3, 1));

    // Another cell between two events of one cell restarts the count: the third event
    // takes position 1 again.
    EXPECT_EQ(Record(1, 1, 1, 1).Track_Start_Time_To_Video, "00:00:05;00");
    EXPECT_EQ(Record(1, 1, 1, 2).Track_Start_Time_To_Video, "");
    EXPECT_EQ(Record(2, 1, 1, 1).Track_Start_Time_To_Video, "00:00:03;00");
    // That third event is not the last of its cell, yet no event follows it: its end stays
    // as read, and the log says so.
    EXPECT_EQ(Record(1, 1, 1, 1).EndFrame, "00:00:06;00");
    EXPECT_TRUE(MainLogHas("No corrected end time - keeping 00:00:06;00"));

    const BMP_Properties& later = Record(1, 13, 1, 2);
    EXPECT_EQ(later.Track_Start_Time_To_Video, "00:00:03;00");
    EXPECT_EQ(later.Cell_FileName, "VTS1_1_13_0002");
    EXPECT_EQ(later.Color_E1, 1);
    EXPECT_EQ(later.Display_Area_Y2, 573);
    EXPECT_EQ(later.ConvertedHeight, 480);
    EXPECT_EQ(later.ConvertedOriginY, 0);
}

TEST_F(ProcessSstTest, LaterStreamsHighlightsCommentsAndDummyCells) {
    titleSet_->Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    Index(1);
    Script(1, 0, Header(),
           {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1, "Highlight"),
            Event("#0002", "00:00:03;00", "00:00:04;00", 1, 1, "Highlight"),
            Event("0003", "00:00:05;00", "00:00:06;00", 1, 2)});
    Script(1, 1, Header(),
           {"Color\t (1 2 3 0)", Event("0001", "00:00:01;10", "00:00:02;10", 1, 1, "Highlight")});
    ASSERT_FALSE(Load(1));

    // The first stream's highlight: only commented events after it up to another cell, so
    // its end is worked out as the cell's last bitmap's.
    EXPECT_EQ(Record(1, 1, 1, 1).EndFrame, "00:00:02;00");
    // A later stream's highlight takes the first stream's times and stop.
    const BMP_Properties& later = Record(1, 2, 1, 1);
    EXPECT_EQ(later.Track_Start_Time_To_Video, "00:00:01;00");
    EXPECT_EQ(later.EndFrame, "00:00:02;00");
    EXPECT_EQ(later.Track_Duration, "00:00:01;00");
    // A commented-out highlight gets its mark and nothing else.
    const BMP_Properties& commented = Record(1, 1, 1, 2);
    EXPECT_TRUE(commented.HighLight_Present);
    EXPECT_EQ(commented.Cell_FileName, "");
    // An event in a dummy cell marks its stream used but fills nothing.
    EXPECT_EQ(Record(1, 1, 2, 1).Cell_FileName, "");
    EXPECT_FALSE(Vob(1).CELL_ID().Item(2).Cell_Sub_Present);
    EXPECT_EQ(Vob(1).TotalSubs, 2);
}

// A menu VOB id cut into cells while one unit shows on: a player shows the unit until its
// stop or the next unit, whatever the cell. Each later cell it runs on into gets a record of
// it fitted to that cell, up to the start of the cell's own unit when the cell has one that
// starts later than the cell; a dummy cell ends the carrying. A stop at a cell's end inside
// the VOB id stays under Muxman, whose segment the VOB id is. Scenarist's delay after a short
// cell with pictures stays; a carried record it would leave without length is left out.
TEST_F(ProcessSstTest, AUnitShowingOnIntoLaterCellsOfItsVobIdIsRecordedInEach) {
    struct Shown {
        const char* start;
        const char* end;
        bool stop;
        // When its unit starts to show, in seconds on the VOB id's time line, before the time
        // rules; negative: not looked at.
        double source{-1};
    };
    struct Case {
        const char* name;
        std::int16_t muxman;
        std::vector<std::string> events;
        std::vector<Shown> cells[3];  // stream 1's records of cells 1 to 3
        // Cells of 2, 2 and 4 seconds of a "Video" menu, unless a row says otherwise.
        std::array<int, 4> bounds{0, 50, 100, 200};
        const char* type{"Video"};
        int dummyCell{0};
    };
    const char* open = "99:99:99:99";
    const Case cases[] = {
        {"an open unit shows in every later cell",
         1,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}},
          {{"00:00:02;00", "00:00:04;00", false}},
          {{"00:00:04;00", "00:00:08;00", false}}}},
        {"a unit stopping in cell 2 shows on into it and stops there",
         1,
         {Event("0001", "00:00:00;00", "00:00:03;00", 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}}, {{"00:00:02;00", "00:00:03;00", true}}, {}}},
        {"a unit stopping at its cell's end keeps its stop and stays in its cell",
         1,
         {Event("0001", "00:00:00;00", "00:00:02;00", 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", true}}, {}, {}}},
        {"a cell whose own unit starts with it takes over",
         1,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight"),
          Event("0002", "00:00:04;10", open, 1, 3, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}},
          {{"00:00:02;00", "00:00:04;00", false}},
          {{"00:00:04;00", "00:00:08;00", false}}}},
        {"a cell whose own unit starts a second in shows the unit before it up to there",
         1,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight"),
          Event("0002", "00:00:05;00", open, 1, 3, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}},
          {{"00:00:02;00", "00:00:04;00", false}},
          {{"00:00:04;00", "00:00:04;24", false, 0}, {"00:00:05;00", "00:00:08;00", false, 5}}}},
        {"a unit stopping before the cell's own unit starts stops there",
         1,
         {Event("0001", "00:00:00;00", "00:00:04;10", 1, 1, "Highlight"),
          Event("0002", "00:00:05;00", open, 1, 3, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}},
          {{"00:00:02;00", "00:00:04;00", false}},
          {{"00:00:04;00", "00:00:04;09", true}, {"00:00:05;00", "00:00:08;00", false}}}},
        {"a dummy cell after the unit's cell gets no record, nor do the cells after it",
         1,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}}, {}, {}},
         {0, 50, 100, 200},
         "Video",
         2},
        {"a still menu's carried records start at their own cells' starts",
         1,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}},
          {{"00:00:02;00", "00:00:04;00", false}},
          {{"00:00:04;00", "00:00:08;00", false}}},
         {0, 50, 100, 200},
         "StillMenu"},
        {"Scenarist: after a short first cell the carried play starts 12 frames late",
         0,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:00;24", false, 0}},
          {{"00:00:01;11", "00:00:04;00", false, 0}},
          {{"00:00:04;00", "00:00:08;00", false, 0}}},
         {0, 24, 100, 200}},
        {"Scenarist: a carried play the delay puts past its end is left out",
         0,
         {Event("0001", "00:00:00;00", "00:00:01;05", 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:00;24", false}}, {}, {}},
         {0, 24, 100, 200}},
        {"Scenarist: a stop at a cell's end is its track's end, as ever",
         0,
         {Event("0001", "00:00:00;00", "00:00:02;00", 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}}, {}, {}}},
        {"Scenarist: an open unit shows in every later cell as well",
         0,
         {Event("0001", "00:00:00;00", open, 1, 1, "Highlight")},
         {{{"00:00:00;00", "00:00:02;00", false}},
          {{"00:00:02;00", "00:00:04;00", false}},
          {{"00:00:04;00", "00:00:08;00", false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        BuildModel();
        Options().Muxman = c.muxman;
        // VOB id 1 as a "Video" menu of three cells of 2, 2 and 4 seconds, as the scene step
        // leaves them.
        VOB_ID_Properties& vob = Vob(1);
        vob.Vob_Type = c.type;
        vob.CELL_ID().Add();
        titleSet_->Video().Item(1).VobId().Item(1).CellId().Add();
        const bool video = std::string(c.type) == "Video";
        for (int k = 1; k <= 3; ++k) {
            // A "Video" menu's cells count their frames from the VOB id's start, another's
            // from their own.
            CELL_ID_Properties& cell = vob.CELL_ID().Item(k);
            cell.StartFrame = video ? c.bounds[k - 1] : 0;
            cell.EndFrame = video ? c.bounds[k] : c.bounds[k] - c.bounds[k - 1];
            cell.Track_Scene_StartTime = Time(c.bounds[k - 1]);
            cell.Track_Duration = Time(video ? c.bounds[k] : c.bounds[k] - c.bounds[k - 1]);
        }
        titleSet_->Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = c.dummyCell == 2;
        std::vector<std::string> lines{"Color\t (1 2 3 0)"};
        lines.insert(lines.end(), c.events.begin(), c.events.end());
        Index(1);
        Script(1, 0, Header(), lines);
        ASSERT_FALSE(Load(1));
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE("cell " + std::to_string(k));
            bmp& records = vob.SUB_STREAM().Item(1).CELL_DETAILS().Item(k).bmp();
            const std::vector<Shown>& expected = c.cells[k - 1];
            ASSERT_EQ(records.Count(), static_cast<std::int64_t>(expected.size()));
            for (std::size_t p = 0; p < expected.size(); ++p) {
                const BMP_Properties& r = records.Item(static_cast<std::int64_t>(p + 1));
                EXPECT_EQ(r.Track_Start_Time_To_Video, expected[p].start);
                EXPECT_EQ(r.EndFrame, expected[p].end);
                EXPECT_EQ(r.EnableStop, expected[p].stop);
                if (expected[p].source >= 0) {
                    EXPECT_EQ(r.SourceStart, std::lround(expected[p].source * 90000));
                }
            }
            EXPECT_EQ(vob.CELL_ID().Item(k).Cell_Sub_Present, !expected.empty());
        }
    }
    // What a carried record holds of its unit: its picture, its highlight mark, and a name of
    // its own for the authoring script's asset list.
    const BMP_Properties& third = Record(1, 1, 3, 1);
    const BMP_Properties& carried = Record(1, 1, 2, 1);
    EXPECT_EQ(carried.FilePath, Record(1, 1, 1, 1).FilePath);
    EXPECT_EQ(carried.Cell_FileName, "VTS1_1_1_0001_C2");
    EXPECT_EQ(third.Cell_FileName, "VTS1_1_1_0001_C3");
    EXPECT_TRUE(carried.HighLight_Present);
    EXPECT_TRUE(Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(2).HighLights);
    EXPECT_EQ(carried.Track_Duration, "00:00:02;00");
    EXPECT_EQ(Vob(1).TotalSubs, 3);
    EXPECT_TRUE(MainLogHas("Carrying the unit on into Cellid = 3"));
}

// An NTSC unit's start counts frames of 3003 ticks (30000/1001 frames a second), the clock of
// the navigation packs that the highlight reader sets it against.
TEST_F(ProcessSstTest, AnNtscUnitsStartCountsFramesOfItsOwnRate) {
    VideoStandard = "NTSC";
    Index(1, "size: 720x480\r\norg: 0, 6\r\n");
    std::string header = Header("Pixel_Area\t(2 477)", "Display_Area\t(0 2 719 477)");
    header.replace(header.find("PAL"), 3, "NTSC");
    Script(1, 0, header,
           {"Color\t (1 2 3 0)", Event("0001", "00:00:00:15", "00:00:01:00", 1, 1),
            Event("0002", "00:00:01:15", "99:99:99:99", 1, 1, "Highlight")});
    ASSERT_FALSE(Load(1));
    EXPECT_EQ(Record(1, 1, 1, 1).SourceStart, 15 * 3003);
    EXPECT_EQ(Record(1, 1, 1, 2).SourceStart, 45 * 3003);
}

TEST_F(ProcessSstTest, TheVideoManagersNamesAndTheWideModeOfASingleStream) {
    CurrentTitleSetIndex = 1;
    titleSet_ = &DiscVTS().Item(1);
    titleSet_->OutputDir = TitleFolder;
    Video_Properties& video = titleSet_->Video().Item(1);
    video.Aspect_Ratio = "16 : 9";
    video.Display_Pan_Scan = true;
    Vob(1).Vob_Type = "StillMenu";
    Vob(1).CELL_ID().Item(1).EndFrame = 250;
    Vob(1).CELL_ID().Item(1).Track_Duration = "00:00:10;00";
    Index(1);
    Script(1, 0, Header(), {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1)});
    ASSERT_FALSE(Load(1, 1));
    EXPECT_EQ(Record(1, 1, 1, 1).Cell_FileName, "VMG_1_1_0001");
    EXPECT_EQ(Record(1, 1, 1, 1).Display_Mode, "Wide/Pan");
    EXPECT_EQ(Record(1, 1, 1, 1).Language, "");
}

TEST_F(ProcessSstTest, AConversionResizesEveryBitmapAndNamesTheResizedOne) {
    Install("BitmapResize.exe");
    InstallDummyBitmaps();
    Options().Conversion = 1;
    titleSet_->Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    Index(1);
    Script(1, 0, Header(),
           {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1),
            Event("#0002", "00:00:03;00", "00:00:04;00", 1, 1),
            Event("0003", "00:00:05;00", "00:00:06;00", 1, 2)});
    for (const char* name : {"PGC_10x20_0001_V1_C1_Subtitle", "PGC_10x20_0002_V1_C1_Subtitle",
                             "PGC_10x20_0003_V1_C2_Subtitle"}) {
        fs::copy_file(install / "PAL.bmp", Subtitles() / (std::string(name) + ".bmp"));
    }
    ASSERT_FALSE(Load(1));
    const BMP_Properties& r = Record(1, 1, 1, 1);
    EXPECT_EQ(r.Resolution, "NTSC");
    EXPECT_EQ(r.Height, 478);
    EXPECT_EQ(r.ConvertedSubSizeX, 720);
    EXPECT_EQ(r.ConvertedSubSizeY, 478);
    EXPECT_EQ(r.FilePath, (Subtitles() / "PGC_10x20_0001_V1_C1_Subtitle.New.bmp").string());
    EXPECT_EQ(r.Track_Start_Time_To_Video, "00:00:01:00");  // the target's separator
    // Commented-out and dummy-cell events are resized too.
    for (const char* name : {"PGC_10x20_0001_V1_C1_Subtitle.New.bmp",
                             "PGC_10x20_0002_V1_C1_Subtitle.New.bmp",
                             "PGC_10x20_0003_V1_C2_Subtitle.New.bmp"}) {
        EXPECT_TRUE(fs::exists(Subtitles() / name)) << name;
    }
}

// Captions are carried over only where the disc stays NTSC: never in a conversion, and a
// value only an edited registry holds converts nothing.
TEST_F(ProcessSstTest, CaptionsAreLookedForOnlyOnAnNtscDiscThatIsNotConverted) {
    InstallDummyBitmaps();
    struct Case {
        const char* standard;
        std::int16_t conversion;
        bool captions;
    };
    const Case cases[] = {
        {"NTSC", 0, true},  {"NTSC", 1, false}, {"NTSC", 2, true},
        {"NTSC", -1, true}, {"PAL", 0, false},  {"PAL", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.standard) + " " + std::to_string(c.conversion));
        std::filesystem::remove(dir / "main.log");
        VideoStandard = c.standard;
        Options().Conversion = c.conversion;
        Index(1, c.standard == std::string("NTSC") ? "size: 720x480\r\n" : "size: 720x576\r\n");
        Script(1, 0, Header(), {});
        ASSERT_FALSE(Load(1));
        EXPECT_EQ(MainLogHas("CHECKING FOR CLOSED CAPTIONS"), c.captions);
    }
}

TEST_F(ProcessSstTest, InputItCannotUseFailsTheStageNamingTheFileAndLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* expected;
    };
    const std::string good = Event("0001", "00:00:01;00", "00:00:02;00", 1, 1);
    const Case cases[] = {
        {"three fields", {"Color\t (1 2 3 0)", "0001\t00:00:01;00\t00:00:02;00"}, "line 18"},
        {"no ids", {"Color\t (1 2 3 0)", "0001\t00:00:01;00\t00:00:02;00\tPGC_10x20.bmp"},
         "line 18"},
        {"no time", {"Color\t (1 2 3 0)", good, Event("0002", "0:3", "00:00:04;00", 1, 1)},
         "line 19"},
        {"no such VOB", {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 7, 1)},
         "line 18"},
        {"no colour line", {good}, "line 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        BuildModel();
        Index(1);
        Script(1, 0, Header(), c.lines);
        EXPECT_TRUE(Load(1));
        ASSERT_FALSE(view.logLines.empty());
        EXPECT_NE(view.logLines.back().find("PGC_10x20.sst " + std::string(c.expected)),
                  std::string::npos)
            << view.logLines.back();
    }
}

TEST_F(ProcessSstTest, AConversionWhoseResizeLeftNoBitmapFailsTheStage) {
    Install("BitmapResize.exe");
    InstallDummyBitmaps();
    testing::ScopedEnv fail{"STANDIN_RESIZE_FAIL", "nothing"};
    Options().Conversion = 1;
    Index(1);
    Script(1, 0, Header(), {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1)});
    fs::copy_file(install / "PAL.bmp", Subtitles() / "PGC_10x20_0001_V1_C1_Subtitle.bmp");
    EXPECT_TRUE(Load(1));
    EXPECT_TRUE(MainLogHas("the bitmap was not resized to " +
                           (Subtitles() / "PGC_10x20_0001_V1_C1_Subtitle.New.bmp").string()));
    EXPECT_EQ(Record(1, 1, 1, 1).FilePath, "");
}

TEST_F(ProcessSstTest, AStopRequestEndsTheLoadingBeforeTheNextEvent) {
    Index(1);
    Script(1, 0, Header(), {"Color\t (1 2 3 0)", Event("0001", "00:00:01;00", "00:00:02;00", 1, 1)});
    velundra::Run().StreamCount = 32;
    LoadSSTCells(1);
    StopFlag = true;
    std::int16_t chains = 1;
    std::int16_t streams = 1;
    EXPECT_FALSE(ProcessSST(chains, streams));
    EXPECT_EQ(Record(1, 1, 1, 1).Cell_FileName, "");
    EXPECT_FALSE(fs::exists(Subtitles() / "Dummy.bmp"));
}

}  // namespace
}  // namespace velundra
