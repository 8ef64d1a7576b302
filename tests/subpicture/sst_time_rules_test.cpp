// The event time rules: start and end made to fit the cell, the next bitmap and the
// authoring tool, the duration in the target standard, and the frame field's rescale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "subpicture/sst_time_rules.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

// One cell of the VOB that Build makes: start and end go into StartFrame and EndFrame, the two
// strings into the cell's timecodes, and bitmaps is how many empty bitmap records its stream 1
// entry gets.
struct CellSpec {
    int start;
    int end;
    const char* sceneStart;  // Track_Scene_StartTime
    const char* cellEnd;     // Track_Duration
    int bitmaps;             // in stream 1
};

// Two cells of ten seconds at 30 frames a second, and two at 25.
const std::vector<CellSpec> kNtscVideo = {{0, 300, "00:00:00:00", "00:00:10:00", 0},
                                          {300, 600, "00:00:10:00", "00:00:20:00", 2}};
// A one-second first cell that has a bitmap: a start shortly after cell 2 begins gains 15 frames
// (01:10 becomes 01:15) when Muxman is off, and 00:00:00:28 lies inside the VOB ID but near the
// end of cell 1.
const std::vector<CellSpec> kNtscShortFirst = {{0, 30, "00:00:00:00", "00:00:01:00", 1},
                                               {30, 330, "00:00:01:00", "00:00:11:00", 2}};
// PAL timecodes put ';' before the frame field and NTSC ones ':'. The expected strings depend on
// that, so a PAL row written with ':' would not match.
const std::vector<CellSpec> kPalVideo = {{0, 250, "00:00:00;00", "00:00:10;00", 0},
                                         {250, 500, "00:00:10;00", "00:00:20;00", 2}};
// Cells of a menu that is not "Video": EndFrame is each cell's length.
const std::vector<CellSpec> kNtscMenu = {{0, 100, "00:00:00:00", "00:00:03:10", 1},
                                         {0, 100, "00:00:00:00", "00:00:03:10", 1},
                                         {0, 100, "00:00:00:00", "00:00:03:10", 2}};

// One call to CheckSSTTime with the job state it reads: source becomes VideoStandard, conversion
// and muxman go into Options, and convertAudio goes into Run (every row here passes false). Build
// gets vobType and cells, and cell and bitmap pick the record.
struct TimeCase {
    const char* name;
    const char* source;
    int conversion;
    bool convertAudio;
    // 1 selects the Muxman rules and 0 the others, which the row names call Scenarist.
    int muxman;
    const char* vobType;
    const std::vector<CellSpec>* cells;
    int cell;
    int bitmap;
    // "S" runs the start rules and "E" the end rules.
    const char* mode;
    const char* time;
    // The following bitmap's start, left empty when this bitmap is the last of its cell. Each case
    // copies it into a string because CheckSSTTime takes it by reference.
    const char* nextStart;
    const char* expected;
    int enableStop;  // -1: left as it was (false)
};

// Builds title set 1 with one VOB and one subpicture stream, and gives that stream one
// CELL_DETAILS entry per cell in the same order as CELL_ID.
class SstTimeRulesTest : public testing::SubpictureTest {
protected:
    // Call after StartJobModel so that every case starts from a fresh title set. The model's items
    // are 1-based, so spec entry c is cell c + 1.
    void Build(const char* vobType, const std::vector<CellSpec>& cells) {
        VTS_Properties& titleSet = MadeTitleSet({static_cast<int>(cells.size())});
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
        vob.Vob_Type = vobType;
        SUB_STREAM_Properties& stream = *vob.SUB_STREAM().Add();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            CELL_ID_Properties& cell = vob.CELL_ID().Item(static_cast<std::int64_t>(c + 1));
            cell.StartFrame = cells[c].start;
            cell.EndFrame = cells[c].end;
            cell.Track_Scene_StartTime = cells[c].sceneStart;
            cell.Track_Duration = cells[c].cellEnd;
            // The bitmap count of this entry decides which bitmap is its cell's last. For example,
            // bitmap 2 of kNtscVideo cell 2 is the last, so its open end becomes the cell end
            // 00:00:20:00.
            CELL_DETAILS_Properties& details = *stream.CELL_DETAILS().Add();
            for (int b = 0; b < cells[c].bitmaps; ++b) {
                details.bmp().Add();
            }
        }
    }
    // The record whose EnableStop the end rules set, reached through title set 1, VOB 1, stream 1.
    BMP_Properties& Bitmap(int cell, int position) {
        return DiscVTS().Item(1).Vob_Id().Item(1).SUB_STREAM().Item(1).CELL_DETAILS()
            .Item(cell).bmp().Item(position);
    }
};

TEST_F(SstTimeRulesTest, StartAndEndRulesFollowSourceConversionToolAndPlace) {
    // Worked starts: a bitmap 10 frames after cell 2 begins at 00:00:10:00 goes to 10:00 if it is
    // bitmap 1 and to 10:00 + 35 frames = 11:05 if it is bitmap 2. In PAL, 28 frames at 25 a
    // second give 11;03. A start 30 frames in stays. PAL to NTSC turns 10 frames into 10 × 30 / 25
    // = 12. The 7-frame end rows give 19:25 → 20:00 but 19:22 stays.
    const TimeCase cases[] = {
        // Start in a "Video" cell after the first.
        {"bitmap 1 just after the cell start moves to it", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 1, "S", "00:00:10:10", "", "00:00:10:00", -1},
        {"bitmap 2 just after the cell start moves 35 frames on", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 2, "S", "00:00:10:10", "", "00:00:11:05", -1},
        {"PAL: 28 frames on", "PAL", 0, false, 0, "Video", &kPalVideo, 2, 2, "S", "00:00:10;05",
         "", "00:00:11;03", -1},
        {"a start before its cell takes the cell start", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 1, "S", "00:00:09:20", "", "00:00:10:00", -1},
        {"a start a threshold after the cell start stays", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 2, "S", "00:00:11:00", "", "00:00:11:00", -1},
        {"a short previous cell with bitmaps adds 15 frames", "NTSC", 0, false, 0, "Video",
         &kNtscShortFirst, 2, 1, "S", "00:00:01:10", "", "00:00:01:15", -1},
        {"but not under Muxman", "NTSC", 0, false, 1, "Video", &kNtscShortFirst, 2, 1, "S",
         "00:00:01:10", "", "00:00:01:00", -1},
        {"PAL to NTSC rescales the frame field", "PAL", 1, false, 0, "Video", &kPalVideo, 2, 1,
         "S", "00:00:11;10", "", "00:00:11:12", -1},
        // Start in the first cell.
        {"NTSC target: under 20 frames is zero", "NTSC", 0, false, 0, "StillMenu", &kNtscMenu, 1,
         1, "S", "00:00:00:12", "", "00:00:00:00", -1},
        {"PAL target: under 16 frames is zero", "PAL", 0, false, 0, "StillMenu", &kNtscMenu, 1, 1,
         "S", "00:00:00;12", "", "00:00:00;00", -1},
        {"20 frames stay", "NTSC", 0, false, 0, "StillMenu", &kNtscMenu, 1, 1, "S", "00:00:00:20",
         "", "00:00:00:20", -1},
        {"a negative start is zero", "PAL", 0, false, 0, "StillMenu", &kNtscMenu, 1, 1, "S",
         "-0:00:01;00", "", "00:00:00;00", -1},
        // Start in a later cell of a menu that is not "Video": made relative to its cell.
        {"10 frames into cell 3 is zero", "NTSC", 0, false, 0, "StillMenu", &kNtscMenu, 3, 1, "S",
         "00:00:07:00", "", "00:00:00:00", -1},
        {"14 frames into cell 3 stay 14", "NTSC", 0, false, 0, "StillMenu", &kNtscMenu, 3, 1, "S",
         "00:00:07:04", "", "00:00:00:14", -1},
        {"Muxman: a zero start is the previous cells' end", "NTSC", 0, false, 1, "StillMenu",
         &kNtscMenu, 3, 1, "S", "00:00:00:00", "", "00:00:06:21", -1},
        {"Muxman slide show: a start before its cell moves to it", "NTSC", 0, false, 1,
         "SlideShow", &kNtscMenu, 3, 1, "S", "00:00:05:00", "", "00:00:06:20", -1},
        // Ends.
        {"open end of the cell's last bitmap: the cell end", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 2, "E", "99:99:99:99", "", "00:00:20:00", -1},
        {"open end before another bitmap: its start", "NTSC", 0, false, 0, "Video", &kNtscVideo,
         2, 1, "E", "99:99:99:99", "00:00:15:00", "00:00:15:00", -1},
        {"Muxman: one frame before it", "NTSC", 0, false, 1, "Video", &kNtscVideo, 2, 1, "E",
         "99:99:99:99", "00:00:15:00", "00:00:14:29", -1},
        {"a next start under the threshold is moved first", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 1, "E", "99:99:99:99", "00:00:10:05", "00:00:11:05", -1},
        {"an end over the next start stops there", "NTSC", 0, false, 0, "Video", &kNtscVideo, 2,
         1, "E", "00:00:15:00", "00:00:14:00", "00:00:14:00", 1},
        {"an end before the next start stays, with a stop", "NTSC", 0, false, 0, "Video",
         &kNtscVideo, 2, 1, "E", "00:00:12:00", "00:00:15:00", "00:00:12:00", 1},
        {"last bitmap 5 frames before the cell end: the cell end, no stop", "NTSC", 0, false, 0,
         "Video", &kNtscVideo, 2, 2, "E", "00:00:19:25", "", "00:00:20:00", 0},
        {"8 frames before: stays, with a stop", "NTSC", 0, false, 0, "Video", &kNtscVideo, 2, 2,
         "E", "00:00:19:22", "", "00:00:19:22", 1},
        {"past the cell end: the cell end, no stop", "NTSC", 0, false, 0, "Video", &kNtscVideo, 2,
         2, "E", "00:00:20:10", "", "00:00:20:00", 0},
        {"cell 3 of a menu: relative to its cell", "NTSC", 0, false, 0, "StillMenu", &kNtscMenu,
         3, 1, "E", "00:00:08:10", "00:00:09:10", "00:00:01:20", 1},
        {"Muxman, last bitmap of cell 3: the cells' summed end", "NTSC", 0, false, 1, "StillMenu",
         &kNtscMenu, 3, 2, "E", "00:00:11:00", "", "00:00:10:00", 0},
        {"PAL, last bitmap past its cell", "PAL", 0, false, 0, "Video", &kPalVideo, 2, 2, "E",
         "00:00:21;00", "", "00:00:20;00", 0},
        // The 7-frame rule keeps the end of what the tool muxes as one piece clear: Muxman's
        // segment is the whole VOB ID, a Scenarist track may be one cell.
        {"Muxman: a stop just before a cell's end inside the VOB ID stays", "NTSC", 0, false, 1,
         "Video", &kNtscShortFirst, 1, 1, "E", "00:00:00:28", "", "00:00:00:28", 1},
        {"Muxman: just before the VOB ID's end the rule holds", "NTSC", 0, false, 1, "Video",
         &kNtscVideo, 2, 2, "E", "00:00:19:25", "", "00:00:20:00", 0},
        {"without Muxman the rule holds inside the VOB ID too", "NTSC", 0, false, 0, "Video",
         &kNtscShortFirst, 1, 1, "E", "00:00:00:28", "", "00:00:01:00", 0},
    };
    // Settings are made before Build, and StartJobModel clears the model left by the previous
    // case.
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        VideoStandard = c.source;
        Options().Conversion = static_cast<std::int16_t>(c.conversion);
        Options().Muxman = static_cast<std::int16_t>(c.muxman);
        velundra::Run().ConvertAudio = c.convertAudio;
        Build(c.vobType, *c.cells);
        std::string next = c.nextStart;
        EXPECT_EQ(CheckSSTTime(c.time, c.mode, 1, static_cast<std::int16_t>(c.cell), 1,
                               static_cast<std::int16_t>(c.bitmap), next),
                  c.expected);
        // Rows with -1 do not check EnableStop.
        if (c.enableStop >= 0) {
            EXPECT_EQ(Bitmap(c.cell, c.bitmap).EnableStop, c.enableStop == 1);
        }
    }
}

// Whether an event shows on past its cell's end, measured as the end rules measure it, and
// where a cell starts on the script's time line.
TEST_F(SstTimeRulesTest, AnEndRunsPastItsCellAsTheEndRulesMeasureIt) {
    // past is what EndRunsPastCell should give for this end in the chosen cell of VOB 1.
    struct Case {
        const char* name;
        const char* source;
        int muxman;
        const char* vobType;
        const std::vector<CellSpec>* cells;
        int cell;
        const char* end;
        bool past;
    };
    // Muxman lets 10:00 pass and counts 10:02 as past, while Scenarist already counts 10:01 as
    // past. Menu cell 2 runs from 100 to 200 frames, so 06:20 is its end and 06:21 is past. A
    // string that is no timecode gives false.
    const Case cases[] = {
        {"an open end", "NTSC", 1, "Video", &kNtscVideo, 1, "99:99:99:99", true},
        {"Muxman: a stop at the cell's end", "NTSC", 1, "Video", &kNtscVideo, 1, "00:00:10:00",
         false},
        {"Muxman: two frames past it", "NTSC", 1, "Video", &kNtscVideo, 1, "00:00:10:02", true},
        {"Scenarist: at the cell's end", "NTSC", 0, "Video", &kNtscVideo, 1, "00:00:10:00",
         false},
        {"Scenarist: a frame past it", "NTSC", 0, "Video", &kNtscVideo, 1, "00:00:10:01", true},
        {"a menu's cell 2 ends after cell 1's length", "NTSC", 0, "StillMenu", &kNtscMenu, 2,
         "00:00:06:21", true},
        {"and not before", "NTSC", 0, "StillMenu", &kNtscMenu, 2, "00:00:06:20", false},
        {"PAL", "PAL", 1, "Video", &kPalVideo, 1, "00:00:10;02", true},
        {"an end that is no time", "NTSC", 1, "Video", &kNtscVideo, 1, "0:10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        VideoStandard = c.source;
        Options().Muxman = static_cast<std::int16_t>(c.muxman);
        Build(c.vobType, *c.cells);
        EXPECT_EQ(EndRunsPastCell(c.end, 1, static_cast<std::int16_t>(c.cell)), c.past);
    }
    // time is what CellStartTime should give for the cell.
    struct Start {
        const char* source;
        const char* vobType;
        const std::vector<CellSpec>* cells;
        int cell;
        const char* time;
    };
    // A Video cell starts at its Track_Scene_StartTime. Cell 3 of a menu starts after the lengths
    // of cells 1 and 2, 200 frames = 00:00:06:20 at 30 a second, and cell 1 starts at zero.
    const Start starts[] = {
        {"NTSC", "Video", &kNtscVideo, 2, "00:00:10:00"},
        {"PAL", "Video", &kPalVideo, 2, "00:00:10;00"},
        {"NTSC", "StillMenu", &kNtscMenu, 3, "00:00:06:20"},
        {"NTSC", "StillMenu", &kNtscMenu, 1, "00:00:00:00"},
    };
    for (const Start& c : starts) {
        SCOPED_TRACE(std::string(c.vobType) + " cell " + std::to_string(c.cell));
        StartJobModel();
        VideoStandard = c.source;
        Build(c.vobType, *c.cells);
        EXPECT_EQ(CellStartTime(1, static_cast<std::int16_t>(c.cell)), c.time);
    }
}

// The next start, 00:00:10:05, is only 5 frames into cell 2. CheckSSTTime moves it to 35 frames
// after the cell start, 11:05, writes that back through the reference and logs the reset, and the
// open end takes that moved time.
TEST_F(SstTimeRulesTest, AnOpenEndMovesTheNextStartItWasGivenWhenThatIsUnderTheThreshold) {
    VideoStandard = "NTSC";
    Build("Video", kNtscVideo);
    std::string next = "00:00:10:05";
    CheckSSTTime("99:99:99:99", "E", 1, 2, 1, 1, next);
    EXPECT_EQ(next, "00:00:11:05");
    EXPECT_TRUE(MainLogHas("Resetting Next BMP start time (under threshold)"));
}

// Each failure returns an empty string rather than a timecode: a non-last bitmap with no next
// start, a cell the model has not got (7), a start that is no timecode, and a duration without an
// end.
TEST_F(SstTimeRulesTest, WhatTheRulesCannotWorkOutGivesNoTimeAndALogLineNotAnEnd) {
    VideoStandard = "NTSC";
    Build("Video", kNtscVideo);
    std::string none;
    // No next start for a bitmap that is not its cell's last; a cell the model lacks.
    EXPECT_EQ(CheckSSTTime("00:00:12:00", "E", 1, 2, 1, 1, none), "");
    EXPECT_EQ(CheckSSTTime("00:00:12:00", "S", 1, 7, 1, 1, none), "");
    EXPECT_EQ(CheckSSTTime("12:00", "S", 1, 1, 1, 1, none), "");
    EXPECT_EQ(SSTDuration("00:00:10:00", "", false), "");
    EXPECT_TRUE(MainLogHas("CheckSSTTime gave no time for 00:00:12:00"));
}

// withStop takes one frame off the duration: 2 seconds become 1;24 at 25 frames a second or 1:29
// at 30. With Conversion on, the count uses the other standard's rate and separator. An end before
// its start gives zero.
TEST_F(SstTimeRulesTest, DurationsCountInTheTargetStandard) {
    struct Case {
        const char* source;
        int conversion;
        const char* start;
        const char* end;
        bool withStop;
        const char* expected;
    };
    const Case cases[] = {
        {"PAL", 0, "00:00:10;00", "00:00:12;00", false, "00:00:02;00"},
        {"PAL", 0, "00:00:10;00", "00:00:12;00", true, "00:00:01;24"},
        {"NTSC", 0, "00:00:10:00", "00:00:12:00", false, "00:00:02:00"},
        {"NTSC", 0, "00:00:10:00", "00:00:12:00", true, "00:00:01:29"},
        // A PAL disc made NTSC: counted at 30 frames a second with ":".
        {"PAL", 1, "00:00:10:00", "00:00:12:00", false, "00:00:02:00"},
        // An NTSC disc made PAL: at 25 with ";".
        {"NTSC", 1, "00:00:10;00", "00:00:12;00", false, "00:00:02;00"},
        // An end before its start is no time at all.
        {"PAL", 0, "00:00:12;00", "00:00:10;00", false, "00:00:00;00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.start + " " + c.end);
        VideoStandard = c.source;
        Options().Conversion = static_cast<std::int16_t>(c.conversion);
        EXPECT_EQ(SSTDuration(c.start, c.end, c.withStop), c.expected);
    }
}

// Rounds the frame field to the nearest frame in the other standard's rate and switches the
// separator. PAL 24 gives 24 × 30 / 25 = 28.8, which becomes 29, and 5 becomes 6. NTSC 29 gives
// 24.17, which becomes 24, and 6 gives 5.
TEST_F(SstTimeRulesTest, ConvertFramesRescalesTheFrameFieldToTheOtherStandard) {
    VideoStandard = "PAL";
    EXPECT_EQ(ConvertFrames("00:00:05;24"), "00:00:05:29");
    EXPECT_EQ(ConvertFrames("00:00:05;05"), "00:00:05:06");
    // A zero frame field comes back exactly as given, ';' included.
    EXPECT_EQ(ConvertFrames("00:00:05;00"), "00:00:05;00");
    VideoStandard = "NTSC";
    EXPECT_EQ(ConvertFrames("00:00:05:29"), "00:00:05;24");
    EXPECT_EQ(ConvertFrames("00:00:05:06"), "00:00:05;05");
}

}  // namespace
}  // namespace velundra
