// The display-mode check: a 16:9 menu whose later sub-picture streams are missing shows its
// first stream in the mode of the video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subpicture/display_mode_check.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

// Per stream: the number of cells, each with one bitmap (-1: one cell without bitmaps).
using Streams = std::vector<int>;

// Each case builds a fresh title set whose single VOB has the streams given by Streams. It then
// runs CheckDisplayMode and checks two things: the mode of stream 1's first bitmap, and how many
// "Part of SubStream missing" lines that one call added to the main log.
class DisplayModeCheckTest : public testing::SubpictureTest {};

TEST_F(DisplayModeCheckTest, MissingLaterStreamsSetTheFirstStreamsMode) {
    struct Case {
        const char* name;
        const char* aspect;
        bool panScan;
        Streams streams;
        const char* expected;
        int logLines;
    };
    // For {1, 0, 0}, stream 1 has one cell with a bitmap and streams 2 and 3 have no cells, so two
    // lines are logged and pan-scan on gives Wide/Pan. For {1, 0, 1}, only stream 2 is missing, so
    // one line is logged and pan-scan off gives Wide/Letter.
    const Case cases[] = {
        {"one stream is never touched", "16 : 9", true, {1}, "Normal", 0},
        {"streams 2 and 3 without cells", "16 : 9", true, {1, 0, 0}, "Wide/Pan", 2},
        {"an empty stream 2 before a stream 3 with cells", "16 : 9", false, {1, 0, 1},
         "Wide/Letter", 1},
        {"a stream with cells but no bitmaps is there", "16 : 9", true, {1, -1}, "Normal", 0},
        {"a 4:3 menu keeps its modes but logs", "4 : 3", true, {1, 0}, "Normal", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        VTS_Properties& titleSet = MadeTitleSet({1});
        titleSet.Video().Item(1).Aspect_Ratio = c.aspect;
        titleSet.Video().Item(1).Display_Pan_Scan = c.panScan;
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
        for (const int cells : c.streams) {
            SUB_STREAM_Properties& stream = *vob.SUB_STREAM().Add();
            // A count of -1 makes one cell without bitmaps and 0 makes no cell. Only a positive
            // count gives its cells a "Normal" bitmap.
            for (int n = 0; n < (cells < 0 ? 1 : cells); ++n) {
                CELL_DETAILS_Properties& cell = *stream.CELL_DETAILS().Add();
                if (cells > 0) {
                    cell.bmp().Add()->Display_Mode = "Normal";
                }
            }
        }
        // The log text is taken before the check so that only lines from this call are counted;
        // the substr below assumes the log only grows.
        const std::string before = MainLogText();
        CheckDisplayMode();
        EXPECT_EQ(vob.SUB_STREAM().Item(1).CELL_DETAILS().Item(1).bmp().Item(1).Display_Mode,
                  c.expected);
        const std::string added = MainLogText().substr(before.size());
        int lines = 0;
        // Stepping one past each hit counts every occurrence of the phrase once.
        for (std::size_t at = 0; (at = added.find("Part of SubStream missing", at)) !=
                                 std::string::npos;
             ++at) {
            ++lines;
        }
        EXPECT_EQ(lines, c.logLines);
        // The logged mode follows pan-scan even in the 4:3 case, where the bitmap itself stays
        // Normal.
        if (c.logLines > 0) {
            EXPECT_NE(added.find(std::string("setting mode to ") +
                                 (c.panScan ? "Wide/Pan" : "Wide/Letter") + " for VOBID: 1"),
                      std::string::npos);
        }
    }
}

}  // namespace
}  // namespace velundra
