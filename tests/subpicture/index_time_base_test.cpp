// The ripper counts its index's times from its program chain's start, where the title set's
// VOB ids follow one another; the later stages count from each VOB id's own start. It names
// each unit's cell by where its packets lie; the later stages place it in the cell of its
// time.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "subpicture/index_time_base.h"

namespace velundra {
namespace {

// Builds one cell row. playbackFrames holds the length the functions under test count; frames is
// one more, so a function that read frames would shift every start below and fail.
SubpictureCellRow Row(std::int16_t vob, std::int16_t cell, std::int32_t frames) {
    SubpictureCellRow row;
    row.vob = vob;
    row.cell = cell;
    row.playbackFrames = frames;
    // The IFO's column of a "Video" VOB typed before the rip: the time line never counts it.
    row.frames = frames + 1;
    return row;
}

TEST(IndexTimeBase, AVobIdBeginsWhereTheCellsBeforeItOnItsChainEnd) {
    // VOB 1 of two cells (30 and 30 frames), VOB 2 of one (60), VOB 3 (200) on a second
    // chain: chain 1 holds 3 cells, chain 2 the VOB of 200 cells' worth of frames.
    const std::vector<SubpictureCellRow> rows = {Row(1, 1, 30), Row(1, 2, 30), Row(2, 1, 60),
                                                 Row(3, 1, 200)};
    // chains lists how many rows each program chain takes, in row order. chain is 1-based. starts
    // maps each VOB id on that chain to its first tick on the 90 kHz clock.
    struct Case {
        const char* what;
        std::vector<int> chains;
        int chain;
        bool pal;
        std::map<std::int16_t, std::int64_t> starts;
    };
    // NTSC frames are 3003 ticks and PAL frames 3600. VOB 2 starts after VOB 1's 30 + 30 frames,
    // so 60 × 3003 = 180180, and VOB 3 starts after 120 frames. With chains {3, 1} the fourth row
    // alone forms chain 2, so VOB 3 starts it at 0; chain 3 finds no rows and yields an empty map.
    const std::vector<Case> cases = {
        {"NTSC, one chain", {4}, 1, false, {{1, 0}, {2, 60 * 3003}, {3, 120 * 3003}}},
        {"PAL, one chain", {4}, 1, true, {{1, 0}, {2, 60 * 3600}, {3, 120 * 3600}}},
        {"the first of two chains", {3, 1}, 1, false, {{1, 0}, {2, 60 * 3003}}},
        {"the second chain starts again at 0", {3, 1}, 2, false, {{3, 0}}},
        {"a chain the IFO does not have", {3, 1}, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole map is compared, so an extra VOB id from another chain, or a missing one,
        // fails the case.
        EXPECT_EQ(VobStartsOnChain(rows, c.chains, c.chain, c.pal), c.starts);
    }
}

TEST(IndexTimeBase, EachTimestampLosesItsVobIdsStartAndNothingElseChanges) {
    // VOB 2 begins 2.002 seconds (60 NTSC frames) into the chain.
    const std::map<std::int16_t, std::int64_t> starts = {{1, 0}, {2, 180180}, {4, 90000 * 3600}};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    };
    // Only the time field is rewritten. This tail, its hex PTS included, and the PTS of each "#
    // Vob/Cell ID" line are expected back exactly as read.
    const std::string pts = ", PTS:0002bf20, filepos: 000000000";
    // Times are hours:minutes:seconds:milliseconds. 00:00:02:502 less VOB 2's 2.002 s gives
    // 00:00:00:500, while 00:00:01:000 would go below zero and is held at 0. An "id:" line opens a
    // new section, whose own VOB id line picks the start again: 3.002 s falls to 1.000 under VOB 2
    // but stays under VOB 1.
    const std::vector<Case> cases = {
        {"the first VOB id keeps its times",
         {"# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:500" + pts},
         {"# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:500" + pts}},
        {"a later VOB id's events move back by its start",
         {"# Vob/Cell ID: 2, 1 (PTS: 2502)", "timestamp: 00:00:02:502" + pts,
          "timestamp: 00:00:04:802" + pts},
         {"# Vob/Cell ID: 2, 1 (PTS: 2502)", "timestamp: 00:00:00:500" + pts,
          "timestamp: 00:00:02:800" + pts}},
        {"minutes and hours carry",
         {"# Vob/Cell ID: 4, 2 (PTS: 0)", "timestamp: 01:00:01:005" + pts},
         {"# Vob/Cell ID: 4, 2 (PTS: 0)", "timestamp: 00:00:01:005" + pts}},
        {"a time before its VOB id's start becomes 0",
         {"# Vob/Cell ID: 2, 1 (PTS: 0)", "timestamp: 00:00:01:000" + pts},
         {"# Vob/Cell ID: 2, 1 (PTS: 0)", "timestamp: 00:00:00:000" + pts}},
        {"a VOB id not on the chain, and a timestamp before any VOB id, stay",
         {"timestamp: 00:00:05:000" + pts, "# Vob/Cell ID: 3, 1 (PTS: 0)",
          "timestamp: 00:00:05:000" + pts},
         {"timestamp: 00:00:05:000" + pts, "# Vob/Cell ID: 3, 1 (PTS: 0)",
          "timestamp: 00:00:05:000" + pts}},
        {"each stream's section names its own VOB ids",
         {"id: --, index: 0", "# Vob/Cell ID: 2, 1 (PTS: 0)", "timestamp: 00:00:03:002" + pts,
          "id: --, index: 1", "# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:03:002" + pts},
         {"id: --, index: 0", "# Vob/Cell ID: 2, 1 (PTS: 0)", "timestamp: 00:00:01:000" + pts,
          "id: --, index: 1", "# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:03:002" + pts}},
        {"a time that is none is left as read",
         {"# Vob/Cell ID: 2, 1 (PTS: 0)", "timestamp: soon" + pts},
         {"# Vob/Cell ID: 2, 1 (PTS: 0)", "timestamp: soon" + pts}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IndexOnVobTimeLines(c.lines, starts), c.expected);
    }
}

TEST(IndexTimeBase, EachVobIdsCellsStartWhereItsCellsBeforeThemEnd) {
    // A dummy row of 3 frames sits between VOB 2's cells 1 and 3.
    SubpictureCellRow dummy = Row(2, 2, 3);
    dummy.dummy = true;
    const std::vector<SubpictureCellRow> rows = {Row(1, 1, 24), Row(1, 2, 51), Row(2, 1, 30),
                                                 dummy,         Row(2, 3, 40), Row(3, 1, 10)};
    // Reduces each CellStart to a (cell, frame) pair so that whole lists compare with ==.
    const auto starts = [](std::vector<CellStart> cells) {
        std::vector<std::pair<int, std::int64_t>> out;
        for (const CellStart& c : cells) {
            out.emplace_back(c.cell, c.frame);
        }
        return out;
    };
    using Starts = std::vector<std::pair<int, std::int64_t>>;
    // Chain 1 takes the first five rows and chain 2 the last. Frames restart at 0 for each VOB id:
    // VOB 1's cell 2 starts after cell 1's 24 frames, and VOB 2's cell 3 starts after 30 + 3 = 33,
    // because the dummy's frames are counted even though it gets no entry.
    const auto one = CellStartsOnVobs(rows, {5, 1}, 1);
    // at() throws on an absent VOB id, so the map's size is asserted first.
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(starts(one.at(1)), (Starts{{1, 0}, {2, 24}}));
    // The dummy cell is no cell of a time; the cell after it still starts after its frames.
    EXPECT_EQ(starts(one.at(2)), (Starts{{1, 0}, {3, 33}}));
    const auto two = CellStartsOnVobs(rows, {5, 1}, 2);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(starts(two.at(3)), (Starts{{1, 0}}));
    // Chain 3 has no rows, so it has no VOB ids.
    EXPECT_TRUE(CellStartsOnVobs(rows, {5, 1}, 3).empty());
}

TEST(IndexTimeBase, EachUnitStandsUnderTheCellOfItsTime) {
    // VOB 1: cell 1 from frame 0, cell 2 from 24 (0.96 s PAL), cell 3 from 75 (3 s PAL).
    // VOB 2: one cell.
    const std::map<std::int16_t, std::vector<CellStart>> cells = {
        {1, {{1, 0}, {2, 24}, {3, 75}}}, {2, {{1, 0}}}};
    // The tail after each time is expected back unchanged; only group lines move or change.
    const std::string at = ", PTS:0002bf20, filepos: 000000000";
    struct Case {
        const char* what;
        bool pal;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    };
    // A unit's time picks the last cell starting at or before its frame: 3.200 s PAL is frame 80,
    // past cell 3's 75. When that cell differs from the group line above, the line is renamed with
    // the unit's milliseconds as its PTS, or a new line goes before the unit. A group line naming
    // a cell other than the one the units already stand in is dropped, as where 2.960 s, frame 74,
    // is still cell 2. Lines already right keep their PTS as read, even 0.
    const std::vector<Case> cases = {
        {"units in the cells of their times stay exactly as read",
         true,
         {"id: --, index: 0", "# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:500" + at,
          "# Vob/Cell ID: 1, 2 (PTS: 1500)", "timestamp: 00:00:01:500" + at,
          "timestamp: 00:00:02:000" + at, ""},
         {"id: --, index: 0", "# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:500" + at,
          "# Vob/Cell ID: 1, 2 (PTS: 1500)", "timestamp: 00:00:01:500" + at,
          "timestamp: 00:00:02:000" + at, ""}},
        {"a unit starting in a short first cell whose packets lie in the second",
         true,
         {"# Vob/Cell ID: 1, 2 (PTS: 500)", "timestamp: 00:00:00:500" + at},
         {"# Vob/Cell ID: 1, 1 (PTS: 500)", "timestamp: 00:00:00:500" + at}},
        {"the units after it that belong to the ripper's cell get its line again",
         true,
         {"# Vob/Cell ID: 1, 2 (PTS: 500)", "timestamp: 00:00:00:500" + at,
          "timestamp: 00:00:02:000" + at},
         {"# Vob/Cell ID: 1, 1 (PTS: 500)", "timestamp: 00:00:00:500" + at,
          "# Vob/Cell ID: 1, 2 (PTS: 2000)", "timestamp: 00:00:02:000" + at}},
        {"a unit whose packets lie before its cell moves on to it",
         true,
         {"# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:000" + at,
          "timestamp: 00:00:03:200" + at},
         {"# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:000" + at,
          "# Vob/Cell ID: 1, 3 (PTS: 3200)", "timestamp: 00:00:03:200" + at}},
        {"a unit at its cell's first frame is in that cell; a frame before, in the one before",
         true,
         {"# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:960" + at,
          "# Vob/Cell ID: 1, 3 (PTS: 0)", "timestamp: 00:00:02:960" + at},
         {"# Vob/Cell ID: 1, 2 (PTS: 960)", "timestamp: 00:00:00:960" + at,
          "timestamp: 00:00:02:960" + at}},
        {"NTSC frames: 24 of them last 0.801 s",
         false,
         {"# Vob/Cell ID: 1, 2 (PTS: 0)", "timestamp: 00:00:00:784" + at,
          "timestamp: 00:00:00:801" + at},
         {"# Vob/Cell ID: 1, 1 (PTS: 784)", "timestamp: 00:00:00:784" + at,
          "# Vob/Cell ID: 1, 2 (PTS: 801)", "timestamp: 00:00:00:801" + at}},
        {"NTSC: a unit at a cell's first frame, its time in whole milliseconds (frame 75 at "
         "2.502 s), is in that cell",
         false,
         {"# Vob/Cell ID: 1, 2 (PTS: 0)", "timestamp: 00:00:02:502" + at},
         {"# Vob/Cell ID: 1, 3 (PTS: 2502)", "timestamp: 00:00:02:502" + at}},
        {"each stream's section is placed on its own",
         true,
         {"id: --, index: 0", "# Vob/Cell ID: 1, 2 (PTS: 0)", "timestamp: 00:00:00:500" + at,
          "id: --, index: 1", "# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:500" + at},
         {"id: --, index: 0", "# Vob/Cell ID: 1, 1 (PTS: 500)", "timestamp: 00:00:00:500" + at,
          "id: --, index: 1", "# Vob/Cell ID: 1, 1 (PTS: 0)", "timestamp: 00:00:00:500" + at}},
        {"a VOB id without cells, a time that is none and a unit before any group stay",
         true,
         {"timestamp: 00:00:02:000" + at, "# Vob/Cell ID: 3, 2 (PTS: 0)",
          "timestamp: 00:00:00:100" + at, "# Vob/Cell ID: 1, 2 (PTS: 0)", "timestamp: soon" + at,
          "# Vob/Cell ID: 2, 1 (PTS: 0)"},
         {"timestamp: 00:00:02:000" + at, "# Vob/Cell ID: 3, 2 (PTS: 0)",
          "timestamp: 00:00:00:100" + at, "# Vob/Cell ID: 1, 2 (PTS: 0)", "timestamp: soon" + at,
          "# Vob/Cell ID: 2, 1 (PTS: 0)"}},
    };
    // In the NTSC cases, 2.502 s is 74.985 frames at 30000/1001 a second yet counts as cell 3's
    // frame 75, while 0.784 s, 23.496 frames, stays in cell 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IndexUnitsInTheirCells(c.lines, cells, c.pal), c.expected);
    }
}

}  // namespace
}  // namespace velundra
