// Tying a navigation pack's highlight to a bitmap of its cell: the marked highlight bitmaps
// first, then (with the checks on) the first free bitmap or the one whose time stamp lies in
// the VOBU; the records the match completes; 9999 whenever nothing is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "subpicture/highlight_match.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

// One bitmap: whether the script marked it, its time stamp, whether it has a highlight.
struct Bitmap {
    bool marked{false};
    std::int32_t pts{0};
    bool taken{false};
};
// Bitmaps of cell 1 (and, where given, more cells) per stream.
using Stream = std::vector<std::vector<Bitmap>>;

class HighlightMatchTest : public testing::SubpictureTest {
protected:
    VOB_ID_Properties& Vob(const std::vector<Stream>& streams, int cells = 2) {
        VTS_Properties& titleSet = MadeTitleSet({cells});
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
        for (const Stream& stream : streams) {
            CELL_DETAILS& details = vob.SUB_STREAM().Add()->CELL_DETAILS();
            for (const std::vector<Bitmap>& cell : stream) {
                bmp& bitmaps = details.Add()->bmp();
                for (const Bitmap& b : cell) {
                    BMP_Properties& record = *bitmaps.Add();
                    record.HighLight_Present = b.marked;
                    record.PTSstamp = b.pts;
                    if (b.taken) {
                        record.HIGHLIGHT_STREAM().Add();
                    }
                }
            }
        }
        return vob;
    }
    static BMP_Properties& Bmp(VOB_ID_Properties& vob, int stream, int cell, int b) {
        return vob.SUB_STREAM().Item(stream).CELL_DETAILS().Item(cell).bmp().Item(b);
    }
};

struct Case {
    const char* name;
    std::vector<Stream> streams;
    int examine;
    int first;
    std::int16_t cell;
    std::int32_t start, end;
    std::int16_t expected;
    std::int16_t stream;  // the stream that took it
    const char* logLine;  // expected in the main log, or nullptr for no match line
};

TEST_F(HighlightMatchTest, ChoosesTheBitmapByTheRulesInOrder) {
    const Bitmap plain{};
    const Bitmap marked{true, 0, false};
    const std::vector<Case> cases = {
        {"no streams, checks on", {}, 1, 1, 1, 0, 100, 9999, 0, nullptr},
        {"no streams, checks off", {}, 0, 0, 1, 0, 100, 9999, 0, nullptr},
        {"marked bitmap wins over an earlier plain one", {{{plain, marked}}}, 1, 1, 1, 0, 0, 2, 1,
         nullptr},
        {"marked but taken is passed over, checks off", {{{{true, 0, true}}}}, 0, 1, 1, 0, 0,
         9999, 0, nullptr},
        {"marked in stream 2 only", {{{plain}}, {{marked}}}, 0, 0, 1, 0, 0, 1, 2, nullptr},
        {"cell beyond every stream's cells", {{{marked}}}, 1, 1, 2, 0, 0, 9999, 0, nullptr},
        {"first free with checks on", {{{{false, 0, true}, plain}}}, 1, 1, 1, 0, 0, 2, 1,
         "NO HIGHLIGHT SUB FOUND FOR BMP#: 2"},
        {"all taken, first-free rule", {{{{false, 0, true}}}}, 1, 1, 1, 0, 0, 9999, 0, nullptr},
        {"time stamp equal to the VOBU end", {{{{false, 50, false}, {false, 100, false}}}}, 1, 0,
         1, 60, 100, 2, 1, "NO HIGHLIGHT SUB FOUND FOR BMP#: 2 ,PTS STAMP MATCH FOUND=100"},
        {"time stamp one tick after the end", {{{{false, 101, false}}}}, 1, 0, 1, 0, 100, 9999,
         0, nullptr},
        {"plain bitmap, checks off", {{{plain}}}, 0, 1, 1, 0, 0, 9999, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseModelAtProgramEnd();
        StartJobModel();
        velundra::Run().StreamReduction = 0;
        Options().ExamineHighlights = static_cast<std::int16_t>(c.examine);
        Options().HighlightsFirst = static_cast<std::int16_t>(c.first);
        VOB_ID_Properties& vob = Vob(c.streams);
        const std::string logBefore = MainLogText();

        EXPECT_EQ(MatchHighlightBmp(1, c.cell, c.start, c.end), c.expected);

        const std::string logged = MainLogText().substr(logBefore.size());
        if (c.expected == kNoHighlightBitmap) {
            EXPECT_FALSE(vob.IsMenu);
            EXPECT_EQ(vob.SubStreamUsed, 0);
            EXPECT_EQ(logged.find("NO HIGHLIGHT SUB FOUND"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(vob.IsMenu);
        EXPECT_EQ(vob.SubStreamUsed, c.stream);
        EXPECT_EQ(velundra::Run().StreamReduction, c.stream - 1);
        BMP_Properties& chosen = Bmp(vob, c.stream, c.cell, c.expected);
        EXPECT_EQ(chosen.HIGHLIGHT_STREAM().Count(), 1);
        EXPECT_TRUE(chosen.HighLight_Present);
        if (c.logLine != nullptr) {
            EXPECT_NE(logged.find(c.logLine), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("NO HIGHLIGHT SUB FOUND"), std::string::npos) << logged;
        }
    }
}

TEST_F(HighlightMatchTest, SuccessiveCallsTakeSuccessiveMarkedBitmaps) {
    const Bitmap marked{true, 0, false};
    VOB_ID_Properties& vob = Vob({{{marked, marked}}});
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), 1);
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), 2);
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), kNoHighlightBitmap);
    EXPECT_EQ(Bmp(vob, 1, 1, 1).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(Bmp(vob, 1, 1, 2).HIGHLIGHT_STREAM().Count(), 1);
}

TEST_F(HighlightMatchTest, StreamOneLeavesAnEarlierStreamReduction) {
    velundra::Run().StreamReduction = 3;
    Vob({{{{true, 0, false}}}});
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), 1);
    EXPECT_EQ(velundra::Run().StreamReduction, 3);
}

TEST_F(HighlightMatchTest, AVobIdTheTitleSetLacksIsLoggedAndGivesNoBitmap) {
    Vob({{{{true, 0, false}}}});
    EXPECT_EQ(MatchHighlightBmp(7, 1, 0, 0), kNoHighlightBitmap);
    EXPECT_TRUE(MainLogHas("ERROR OCCURED DETERMINING ADDCELLS FOR VOBPARSE - SETTING ADDCELLS=9999"));
}

}  // namespace
}  // namespace velundra
