/*
 * Tests GetVOBTable, which reads the menu cell address table of an IFO into a title set's
 * Vob_Id/CELL_ID items and the matching Video VobId/CellId items. WithEntries rewrites that table
 * inside the NTSC test disc's VIDEO_TS.IFO. Read adds title set 1 and runs the reader on it. A
 * case that reads twice calls StartJobModel first, because Read always adds a new title set and
 * then returns item 1.
 */
#include "reader/menu_cell_table.h"

#include <gtest/gtest.h>

#include "ifo_test_support.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::GetU32;
using testing::PutU16;
using testing::PutU32;

// One 12-byte table entry: the VOB id as 16 bits at +0, the cell id at +2, the first sector at +4
// and the last sector at +8.
struct Entry {
    std::uint16_t vob;
    std::uint8_t cell;
    std::uint32_t first, last;
};

class MenuCellTable : public testing::ReaderTest {
protected:
    // The test disc's video manager with its cell address table rewritten.
    static Bytes WithEntries(const std::vector<Entry>& entries, std::uint32_t endAddress = 0) {
        Bytes b = testing::LoadBytes(testing::TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO");
        // The sector number of the table at 0xD8, times 2048, gives the table's byte offset in the
        // file.
        const std::size_t table = GetU32(b, 0xD8) * 2048;
        PutU32(b, table + 4,
               endAddress != 0 ? endAddress : static_cast<std::uint32_t>(12 * entries.size() + 7));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const std::size_t at = table + 8 + 12 * k;
            PutU16(b, at, entries[k].vob);
            b[at + 2] = entries[k].cell;
            PutU32(b, at + 4, entries[k].first);
            PutU32(b, at + 8, entries[k].last);
        }
        return b;
    }
    static VTS_Properties& Read(const Bytes& bytes) {
        DiscVTS().Add(0, "", "", "");
        GetVOBTable(IfoImage(bytes, "VIDEO_TS.IFO"), 1);
        return DiscVTS().Item(1);
    }
    // Counts the cells of each VOB in Vob_Id and checks that the Video item's VobId list has the
    // same count for every VOB.
    static std::vector<long> CellsPerVob(VTS_Properties& titleSet) {
        std::vector<long> counts;
        for (long v = 1; v <= titleSet.Vob_Id().Count(); ++v) {
            counts.push_back(titleSet.Vob_Id().Item(v).CELL_ID().Count());
            EXPECT_EQ(titleSet.Video().Item(1).VobId().Item(v).CellId().Count(), counts.back());
        }
        EXPECT_EQ(titleSet.Video().Item(1).VobId().Count(), titleSet.Vob_Id().Count());
        return counts;
    }
};

TEST_F(MenuCellTable, VobsAndCellsArePositionsFilledUpToTheHighestId) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<long> cellsPerVob;
        std::vector<Entry> sectors;  // expected VTSM_START and VTSM_END
    };
    // VOB and cell ids are positions, filled up to the highest id. The entry {2, 3} gives VOB 1
    // with no cells and VOB 2 with three cells, where cells 1 and 2 have zero sectors. A repeated
    // cell takes the later entry's sectors.
    const std::vector<Case> cases = {
        {"one entry for VOB 2 cell 3",
         {{2, 3, 100, 199}},
         {0, 3},
         {{2, 3, 100, 199}, {2, 1, 0, 0}}},
        {"two cells of one VOB",
         {{1, 1, 0, 9}, {1, 2, 10, 19}},
         {2},
         {{1, 1, 0, 9}, {1, 2, 10, 19}}},
        {"a lower VOB after a higher one",
         {{3, 1, 50, 59}, {1, 1, 5, 6}},
         {1, 0, 1},
         {{1, 1, 5, 6}, {3, 1, 50, 59}}},
        {"a later entry for the same cell", {{1, 1, 0, 9}, {1, 1, 20, 29}}, {1}, {{1, 1, 20, 29}}},
        {"a VOB id far up", {{300, 1, 1, 2}}, std::vector<long>(299, 0), {{300, 1, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartJobModel();
        VTS_Properties& titleSet = Read(WithEntries(c.entries));
        ASSERT_EQ(titleSet.Video().Count(), 1);
        std::vector<long> expected = c.cellsPerVob;
        // VOB 300 has 299 empty VOBs before it, so its single cell is added at the end.
        if (expected.size() == 299) {
            expected.push_back(1);
        }
        EXPECT_EQ(CellsPerVob(titleSet), expected);
        for (const Entry& e : c.sectors) {
            const CELL_ID_Properties& cell = titleSet.Vob_Id().Item(e.vob).CELL_ID().Item(e.cell);
            EXPECT_EQ(cell.VTSM_START, static_cast<std::int32_t>(e.first));
            EXPECT_EQ(cell.VTSM_END, static_cast<std::int32_t>(e.last));
        }
    }
}

// The count is (end - 7) / 12 rounded to the nearest whole number, with halves going to the even
// count. 25 gives 1.5, which becomes 2. 37 gives 2.5, which also becomes 2. 7 gives 0.
TEST_F(MenuCellTable, TheEntryCountIsTheEndAddressRoundedToWholeEntries) {
    const std::vector<Entry> three = {{1, 1, 0, 1}, {2, 1, 2, 3}, {3, 1, 4, 5}};
    // 12 N + 7 exactly, and halves to the even count.
    for (const auto& [endAddress, vobs] :
         std::vector<std::pair<std::uint32_t, long>>{{43, 3}, {25, 2}, {37, 2}, {7, 0}, {0, 0}}) {
        SCOPED_TRACE(endAddress);
        StartJobModel();
        Bytes bytes = WithEntries(three, endAddress);
        // WithEntries treats 0 as "use 12 N + 7", so a zero end address has to be written
        // afterwards.
        if (endAddress == 0) {
            PutU32(bytes, GetU32(bytes, 0xD8) * 2048 + 4, 0);
        }
        EXPECT_EQ(Read(bytes).Vob_Id().Count(), vobs);
    }
}

TEST_F(MenuCellTable, NoTableLeavesOneEmptyVideoItem) {
    Bytes bytes = WithEntries({{1, 1, 0, 1}});
    // A table sector of zero means there is no table.
    PutU32(bytes, 0xD8, 0);
    VTS_Properties& titleSet = Read(bytes);
    EXPECT_EQ(titleSet.Video().Count(), 1);
    EXPECT_EQ(titleSet.Video().Item(1).VobId().Count(), 0);
    EXPECT_EQ(titleSet.Vob_Id().Count(), 0);
}

TEST_F(MenuCellTable, GapsBeyondWhatTheEntriesJustifyAreReported) {
    // Each entry new VOB with cell id 255 leaves 254 empty cells: four entries stay within
    // one filler per entry and 1024 more, the fifth goes past them.
    std::vector<Entry> entries;
    for (std::uint16_t v = 1; v <= 5; ++v) {
        entries.push_back({v, 255, v * 10u, v * 10u + 9});
    }
    const Bytes bytes = WithEntries(entries);
    EXPECT_THROW(Read(bytes), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    // The report points at the fifth entry, at table + 8 + 12 × 4. Five entries allow 5 + 1024 =
    // 1029 fillers, and 5 × 254 = 1270 goes past that. Four entries give 1016 fillers, within 4 +
    // 1024.
    const std::size_t fifth = GetU32(bytes, 0xD8) * 2048 + 8 + 12 * 4;
    EXPECT_NE(view.errors[0].find("Menu cell address table of 5 entries"), std::string::npos)
        << view.errors[0];
    EXPECT_NE(view.errors[0].find("offset " + std::to_string(fifth) + " "), std::string::npos)
        << view.errors[0];

    StartJobModel();
    entries.pop_back();
    VTS_Properties& titleSet = Read(WithEntries(entries));
    EXPECT_EQ(CellsPerVob(titleSet), (std::vector<long>{255, 255, 255, 255}));
    // VOB 4's entry had sectors 40 to 49 (v × 10).
    EXPECT_EQ(titleSet.Vob_Id().Item(4).CELL_ID().Item(255).VTSM_START, 40);
}

TEST_F(MenuCellTable, IdsAndSectorsThatTheModelCannotHoldAreReported) {
    // Each entry is rejected: a zero VOB id, a zero cell id, VOB id 40000, and sectors from
    // 0x80000000, which lie above the range of the signed 32-bit VTSM fields.
    for (const Entry& bad : {Entry{0, 1, 0, 1}, Entry{1, 0, 0, 1}, Entry{40000, 1, 0, 1},
                             Entry{1, 1, 0x80000000u, 0x80000001u}}) {
        SCOPED_TRACE(std::to_string(bad.vob) + "/" + std::to_string(bad.cell));
        StartJobModel();
        // Errors are cleared so that each case counts only its own report.
        view.errors.clear();
        EXPECT_THROW(Read(WithEntries({bad})), ProgramEnded);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find("NewCells.GetVOBTable"), std::string::npos);
        EXPECT_NE(view.errors[0].find("of VIDEO_TS.IFO"), std::string::npos) << view.errors[0];
    }
}

}  // namespace
}  // namespace velundra
