// Tying a navigation pack's highlight to the bitmaps of its cell: in each stream the marked
// highlight bitmap on screen at the pack's time (the first free one where no time is told),
// then (with the checks on) the first free bitmap or the one whose time stamp lies in the
// VOBU; the records the match completes; none whenever nothing is chosen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "subpicture/highlight_match.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

// One bitmap: whether the script marked it, its time stamp, whether it has a highlight, when
// its unit starts on the VOB id's time line (90 kHz), and whether its highlight came from a
// pack before that.
struct Bitmap {
    bool marked{false};
    std::int32_t pts{0};
    bool taken{false};
    std::optional<std::int64_t> start{};
    bool ahead{false};
};

// The button count of a highlight a bitmap already holds: a chosen bitmap's record is a new one.
constexpr std::int16_t kHeldButtons = 7;
// Bitmaps of cell 1 (and, where given, more cells) per stream.
using Stream = std::vector<std::vector<Bitmap>>;
using Chosen = std::vector<HighlightBitmap>;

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
                    record.SourceStart = b.start;
                    record.HighlightAhead = b.ahead;
                    if (b.taken) {
                        record.HIGHLIGHT_STREAM().Add()->Number_Of_Buttons = kHeldButtons;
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
    std::optional<std::int64_t> shownBy;  // the VOBU's end on the VOB id's time line
    Chosen expected;
    const char* logLine;  // expected in the main log, or nullptr for no match line
    bool ahead{false};    // the chosen bitmaps' highlight comes before their unit's start
};

constexpr std::int64_t kSecond = 90000;

TEST_F(HighlightMatchTest, ChoosesTheBitmapsByTheRulesInOrder) {
    const Bitmap plain{};
    const Bitmap marked{true, 0, false};
    // A cell showing a unit carried in from the cell before (it started at 0.5 s) and, from
    // 1.96 s, a unit of its own; VOBUs end every 0.48 s.
    const Bitmap carried{true, 0, false, kSecond / 2};
    const Bitmap own{true, 0, false, 196 * kSecond / 100};
    const Bitmap carriedTaken{true, 0, true, kSecond / 2};
    const Bitmap movedTaken{true, 0, true, 144 * kSecond / 100, true};
    const std::vector<Case> cases = {
        {"no streams, checks on", {}, 1, 1, 1, 0, 100, {}, {}, nullptr},
        {"no streams, checks off", {}, 0, 0, 1, 0, 100, {}, {}, nullptr},
        {"marked bitmap wins over an earlier plain one", {{{plain, marked}}}, 1, 1, 1, 0, 0, {},
         {{1, 2}}, nullptr},
        {"marked but taken is passed over, checks off", {{{{true, 0, true}}}}, 0, 1, 1, 0, 0, {},
         {}, nullptr},
        {"marked in stream 2 only", {{{plain}}, {{marked}}}, 0, 0, 1, 0, 0, {}, {{2, 1}},
         nullptr},
        {"marked in three streams: each stream's takes it", {{{marked}}, {{marked}}, {{marked}}},
         0, 0, 1, 0, 0, {}, {{1, 1}, {2, 1}, {3, 1}}, nullptr},
        {"cell beyond every stream's cells", {{{marked}}}, 1, 1, 2, 0, 0, {}, {}, nullptr},
        {"first free with checks on", {{{{false, 0, true}, plain}}}, 1, 1, 1, 0, 0, {}, {{1, 2}},
         "NO HIGHLIGHT SUB FOUND FOR BMP#: 2"},
        {"all taken, first-free rule", {{{{false, 0, true}}}}, 1, 1, 1, 0, 0, {}, {}, nullptr},
        {"time stamp equal to the VOBU end", {{{{false, 50, false}, {false, 100, false}}}}, 1, 0,
         1, 60, 100, {}, {{1, 2}}, "NO HIGHLIGHT SUB FOUND FOR BMP#: 2 ,PTS STAMP MATCH FOUND=100"},
        {"time stamp one tick after the end", {{{{false, 101, false}}}}, 1, 0, 1, 0, 100, {}, {},
         nullptr},
        {"plain bitmap, checks off", {{{plain}}}, 0, 1, 1, 0, 0, {}, {}, nullptr},
        // By the pack's time.
        {"a pack before the cell's own unit takes the unit carried in", {{{carried, own}}}, 0, 0,
         1, 0, 0, 144 * kSecond / 100, {{1, 1}}, nullptr},
        {"a pack whose VOBU ends where the own unit starts still shows the carried one",
         {{{carriedTaken, own}}}, 0, 0, 1, 0, 0, 196 * kSecond / 100, {}, nullptr},
        {"a pack in which the own unit starts takes it", {{{carriedTaken, own}}}, 0, 0, 1, 0, 0,
         240 * kSecond / 100, {{1, 2}}, nullptr},
        {"a pack repeating a highlight whose unit has one takes none",
         {{{carriedTaken, own}}}, 0, 0, 1, 0, 0, 144 * kSecond / 100, {}, nullptr},
        {"a highlight before any unit shows belongs to the one that shows next",
         {{{{true, 0, false, 2 * kSecond}, {true, 0, false, 3 * kSecond}}}}, 0, 0, 1, 0, 0,
         kSecond, {{1, 1}}, nullptr, true},
        // A unit 12 frames into its cell (at 1.44 s), moved onto the cell's start (0.96 s): the
        // cell's first pack still shows the buttons of the unit before.
        {"a pack of a moved unit's own time replaces what a pack before it gave",
         {{{movedTaken}}, {{movedTaken}}}, 0, 0, 1, 0, 0, 192 * kSecond / 100, {{1, 1}, {2, 1}},
         nullptr},
        {"a pack ending where the moved unit starts is still before its time",
         {{{movedTaken}}}, 0, 0, 1, 0, 0, 144 * kSecond / 100, {}, nullptr},
        {"a highlight taken at its unit's own time is not replaced",
         {{{{true, 0, true, 144 * kSecond / 100}}}}, 0, 0, 1, 0, 0, 240 * kSecond / 100, {},
         nullptr},
        {"the own time of a later unit replaces nothing of the unit before",
         {{{movedTaken, {true, 0, false, 240 * kSecond / 100}}}}, 0, 0, 1, 0, 0,
         288 * kSecond / 100, {{1, 2}}, nullptr},
        {"each stream takes the unit it shows then",
         {{{carriedTaken, own}}, {{carried, own}}}, 0, 0, 1, 0, 0, 240 * kSecond / 100,
         {{1, 2}, {2, 2}}, nullptr},
        {"a bitmap that tells no time: the first free marked one", {{{carriedTaken, marked}}}, 0,
         0, 1, 0, 0, 144 * kSecond / 100, {{1, 2}}, nullptr},
        {"a pack that tells no time: the first free marked one", {{{carriedTaken, own}}}, 0, 0, 1,
         0, 0, {}, {{1, 2}}, nullptr},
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

        EXPECT_EQ(MatchHighlightBmp(1, c.cell, c.start, c.end, c.shownBy), c.expected);

        const std::string logged = MainLogText().substr(logBefore.size());
        if (c.expected.empty()) {
            EXPECT_FALSE(vob.IsMenu);
            EXPECT_EQ(vob.SubStreamUsed, 0);
            EXPECT_EQ(logged.find("NO HIGHLIGHT SUB FOUND"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(vob.IsMenu);
        const std::int16_t last = c.expected.back().stream;
        EXPECT_EQ(vob.SubStreamUsed, last);
        EXPECT_EQ(velundra::Run().StreamReduction, last - 1);
        for (const HighlightBitmap& chosen : c.expected) {
            BMP_Properties& bitmap = Bmp(vob, chosen.stream, c.cell, chosen.bitmap);
            ASSERT_EQ(bitmap.HIGHLIGHT_STREAM().Count(), 1);
            EXPECT_EQ(bitmap.HIGHLIGHT_STREAM().Item(1).Number_Of_Buttons, 0)
                << "the highlight the bitmap held is kept";
            EXPECT_EQ(bitmap.HighlightAhead, c.ahead);
            EXPECT_TRUE(bitmap.HighLight_Present);
        }
        if (c.logLine != nullptr) {
            EXPECT_NE(logged.find(c.logLine), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("NO HIGHLIGHT SUB FOUND"), std::string::npos) << logged;
        }
    }
}

TEST_F(HighlightMatchTest, SuccessiveCallsWithoutTimesTakeSuccessiveMarkedBitmaps) {
    const Bitmap marked{true, 0, false};
    VOB_ID_Properties& vob = Vob({{{marked, marked}}});
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), (Chosen{{1, 1}}));
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), (Chosen{{1, 2}}));
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), Chosen{});
    EXPECT_EQ(Bmp(vob, 1, 1, 1).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(Bmp(vob, 1, 1, 2).HIGHLIGHT_STREAM().Count(), 1);
}

TEST_F(HighlightMatchTest, StreamOneLeavesAnEarlierStreamReduction) {
    velundra::Run().StreamReduction = 3;
    Vob({{{{true, 0, false}}}});
    EXPECT_EQ(MatchHighlightBmp(1, 1, 0, 0), (Chosen{{1, 1}}));
    EXPECT_EQ(velundra::Run().StreamReduction, 3);
}

TEST_F(HighlightMatchTest, AVobIdTheTitleSetLacksIsLoggedAndGivesNoBitmap) {
    Vob({{{{true, 0, false}}}});
    EXPECT_EQ(MatchHighlightBmp(7, 1, 0, 0), Chosen{});
    EXPECT_TRUE(MainLogHas("ERROR OCCURED DETERMINING ADDCELLS FOR VOBPARSE - SETTING ADDCELLS=9999"));
}

}  // namespace
}  // namespace velundra
