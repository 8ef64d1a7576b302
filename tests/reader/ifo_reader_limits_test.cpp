// Language units may share one PGC table and PGCs one PGC, which real discs do to save
// room; a small file could then make the reader read the same cells without end. The
// reader keeps its work in proportion to the file. The IFOs here are made by hand, as no
// authoring tool shares tables to that degree.
#include <gtest/gtest.h>

#include "ifo_test_support.h"
#include "reader/ifo_reader.h"
#include "support/heap_use.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::PutU16;
using testing::PutU32;

using testing::kSector;

// A video manager whose one menu table holds `units` language units that all share one PGC
// table of `pgcs` entries: all but the last point at a PGC without cells, the last at a PGC
// of `cells` cells, each cell its own cell of VOB 1.
Bytes SharedTables(std::size_t units, std::size_t pgcs, std::size_t cells) {
    const std::size_t unitTable = kSector;
    const std::size_t unit = unitTable + 8 + 8 * units;
    const std::size_t bare = unit + 8 + 8 * pgcs;
    const std::size_t full = bare + 0x100;
    const std::size_t map = 0xEC, playback = map + 2, position = playback + 24 * cells;
    const std::size_t cellTable = (full + position + 4 * cells + kSector) / kSector * kSector;
    Bytes b(cellTable + 8 + 12 * cells, 0);
    PutU32(b, 0xC8, static_cast<std::uint32_t>(unitTable / kSector));
    PutU32(b, 0xD8, static_cast<std::uint32_t>(cellTable / kSector));
    PutU16(b, unitTable, static_cast<std::uint32_t>(units));
    for (std::size_t k = 1; k <= units; ++k) {
        b[unitTable + 8 * k] = 'e';
        b[unitTable + 8 * k + 1] = 'n';
        PutU32(b, unitTable + 8 * k + 4, static_cast<std::uint32_t>(unit - unitTable));
    }
    PutU16(b, unit, static_cast<std::uint32_t>(pgcs));
    for (std::size_t j = 0; j < pgcs; ++j) {
        b[unit + 8 + 8 * j] = 0x80;
        PutU32(b, unit + 12 + 8 * j,
               static_cast<std::uint32_t>((j + 1 < pgcs ? bare : full) - unit));
    }
    b[full + 2] = 1;
    b[full + 3] = static_cast<std::uint8_t>(cells);
    PutU16(b, full + 0xE6, map);
    PutU16(b, full + 0xE8, static_cast<std::uint32_t>(playback));
    PutU16(b, full + 0xEA, static_cast<std::uint32_t>(position));
    b[full + map] = 1;
    PutU32(b, cellTable + 4, static_cast<std::uint32_t>(12 * cells + 7));
    for (std::size_t c = 0; c < cells; ++c) {
        PutU32(b, full + playback + 24 * c + 4, 0x000001C0);
        PutU16(b, full + position + 4 * c, 1);
        b[full + position + 4 * c + 3] = static_cast<std::uint8_t>(c + 1);
        PutU16(b, cellTable + 8 + 12 * c, 1);
        b[cellTable + 8 + 12 * c + 2] = static_cast<std::uint8_t>(c + 1);
    }
    return b;
}

class SharedTablesLimits : public testing::ReaderTest {
protected:
    void Read(const Bytes& bytes) {
        testing::SaveBytes(dir / "VIDEO_TS.IFO", bytes);
        GetIFOParams((dir / "VIDEO_TS.IFO").string(), true, "ALL", true);
    }
};

TEST_F(SharedTablesLimits, SharedTablesAreReadForEveryUnitAndPgcThatNamesThem) {
    Read(SharedTables(4, 6, 3));
    Language& units = DiscVTS().Item(1).Language();
    ASSERT_EQ(units.Count(), 4);
    for (Language_Properties& unit : units) {
        EXPECT_EQ(unit.PGC_Number().Count(), 6);
        EXPECT_EQ(unit.PGC_Number().Item(6).PG().Item(1).cell_ref().Count(), 3);
    }
    // Cell 2 was visited by PGC 6 of each unit: placeholders 1 to 5, four visits at 6.
    CellID_Properties& cell = DiscVTS().Item(1).Video().Item(1).VobId().Item(1).CellId().Item(2);
    ASSERT_EQ(cell.PGC_Number().Count(), 6);
    EXPECT_EQ(cell.PGC_Number().Item(6).NewCellPause.size(), 5u);
    EXPECT_EQ(cell.PGC_Number().Item(5).NewCellPause.size(), 1u);
}

// Every PGC of the single unit made the one with cells, and that one given a command table
// of `commands` pre-commands at the end of the file.
void ShareTheFullPgc(Bytes& bytes, std::size_t pgcs, std::size_t commands) {
    const std::size_t unit = kSector + 8 + 8;
    const std::uint32_t full = testing::GetU32(bytes, unit + 12 + 8 * (pgcs - 1));
    for (std::size_t j = 0; j < pgcs; ++j) {
        PutU32(bytes, unit + 12 + 8 * j, full);
    }
    if (commands == 0) {
        return;
    }
    const std::size_t pgc = unit + full;
    const std::size_t table = bytes.size();
    bytes.resize(table + 8 + 8 * commands, 0);
    PutU16(bytes, table, static_cast<std::uint32_t>(commands));
    for (std::size_t m = 0; m < commands; ++m) {
        bytes[table + 8 + 8 * m] = 0x71;  // Mov GPRM0, 5
        bytes[table + 8 + 8 * m + 5] = 5;
    }
    PutU16(bytes, pgc + 0xE4, static_cast<std::uint32_t>(table - pgc));
}

TEST_F(SharedTablesLimits, WorkBeyondWhatTheFileCanDescribeIsReported) {
    struct Case {
        const char* what;
        std::size_t units, pgcs, cells;
        bool shared;           // every PGC of the unit is the one with cells
        std::size_t commands;  // pre-commands of that PGC
        const char* message;
    };
    const std::vector<Case> cases = {
        {"units sharing a long PGC table", 400, 200, 1, false, 0,
         "PGCs or more, beyond what the file"},
        {"PGCs sharing one PGC of many cells", 1, 2000, 250, true, 0,
         "more cells in all than the file"},
        {"many cells visited far down a long unit", 1, 1000, 200, false, 0, "visited by more PGCs"},
        {"a few cells visited far down a longer unit", 1, 1500, 12, false, 0,
         "visited by more PGCs"},
        {"PGCs sharing one PGC of many commands", 1, 1000, 1, true, 1000,
         "more commands in all than the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartJobModel();
        view.errors.clear();
        Bytes bytes = SharedTables(c.units, c.pgcs, c.cells);
        if (c.shared) {
            ShareTheFullPgc(bytes, c.pgcs, c.commands);
        }
        EXPECT_THROW(Read(bytes), ProgramEnded);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find(c.message), std::string::npos) << view.errors[0];
        EXPECT_NE(view.errors[0].find("VIDEO_TS.IFO"), std::string::npos);
    }
}

TEST_F(SharedTablesLimits, AUnitOfManyPgcsWithCellsOfTheirOwnIsReadWhole) {
    // 120 PGCs of two cells each, every PGC its own: the visit lists of the cells grow with
    // the PGC's position, as the menus of a large disc need.
    const std::size_t pgcs = 120;
    Bytes bytes = SharedTables(1, pgcs, 2);
    const std::size_t unit = kSector + 8 + 8;
    const std::size_t full = unit + testing::GetU32(bytes, unit + 12 + 8 * (pgcs - 1));
    const std::size_t pgcSize = 0xEC + 2 + 28 * 2;
    // Each PGC a copy of the full one whose cells are cells 2j - 1 and 2j of VOB 1, over the
    // old cell table; a new one behind them lists all the cells.
    const std::size_t first = full;
    const std::size_t newTable = (first + pgcs * pgcSize + kSector) / kSector * kSector;
    bytes.resize(newTable + 8 + 12 * 2 * pgcs, 0);
    for (std::size_t j = 0; j < pgcs; ++j) {
        const std::size_t pgc = first + j * pgcSize;
        std::copy_n(bytes.begin() + static_cast<long>(full), pgcSize,
                    bytes.begin() + static_cast<long>(pgc));
        PutU32(bytes, unit + 12 + 8 * j, static_cast<std::uint32_t>(pgc - unit));
        for (std::size_t c = 0; c < 2; ++c) {
            bytes[pgc + 0xEE + 24 * 2 + 4 * c + 3] = static_cast<std::uint8_t>(2 * j + c + 1);
        }
    }
    PutU32(bytes, 0xD8, static_cast<std::uint32_t>(newTable / kSector));
    PutU32(bytes, newTable + 4, static_cast<std::uint32_t>(12 * 2 * pgcs + 7));
    for (std::size_t c = 0; c < 2 * pgcs; ++c) {
        PutU16(bytes, newTable + 8 + 12 * c, 1);
        bytes[newTable + 8 + 12 * c + 2] = static_cast<std::uint8_t>(c + 1);
    }
    Read(bytes);
    EXPECT_TRUE(view.errors.empty()) << view.errors[0];
    EXPECT_EQ(DiscVTS().Item(1).Language().Item(1).PGC_Number().Count(), static_cast<long>(pgcs));
    CellID_Properties& last =
        DiscVTS().Item(1).Video().Item(1).VobId().Item(1).CellId().Item(2 * pgcs);
    EXPECT_EQ(last.PGC_Number().Count(), static_cast<long>(pgcs));
}

}  // namespace
}  // namespace velundra

namespace velundra {
namespace {

// IFOs made by hand (tests/fixtures/make_crafted_ifos.sh) whose menu cell address table names
// a new VOB id with cell id 255 in every entry. Filled densely, the 18 KB one took 250 MB
// and the 64 KB one a gigabyte.
class CellTableLimits : public testing::ReaderTest {
protected:
    static testing::Bytes Crafted(const std::string& name) {
        return testing::LoadBytes(testing::TestDiscsFolder() / "crafted" / name);
    }
    // What reading the bytes as the video manager's IFO leaves on the heap: the model.
    std::int64_t HeapTakenBy(const testing::Bytes& bytes) {
        testing::SaveBytes(dir / "VIDEO_TS.IFO", bytes);
        const std::int64_t before = testing::HeapBytesInUse();
        try {
            GetIFOParams((dir / "VIDEO_TS.IFO").string(), true, "ALL", true);
        } catch (const ProgramEnded&) {
        }
        return testing::HeapBytesInUse() - before;
    }
    static constexpr std::int64_t kFewMegabytes = 8 << 20;
};

TEST_F(CellTableLimits, ATableThatClaimsMoreThanItsEntriesIsReportedCheaply) {
    for (const char* name : {"new_vob_per_cell_18k.IFO", "new_vob_per_cell_64k.IFO"}) {
        SCOPED_TRACE(name);
        StartJobModel();
        view.errors.clear();
        const testing::Bytes bytes = Crafted(name);
        ASSERT_GT(bytes.size(), 18000u);
        EXPECT_LT(HeapTakenBy(bytes), kFewMegabytes);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find("leave more gaps than its entries can fill"),
                  std::string::npos)
            << view.errors[0];
        EXPECT_NE(view.errors[0].find((dir / "VIDEO_TS.IFO").string()), std::string::npos);
    }
}

TEST_F(CellTableLimits, AsManyEntriesWithoutGapsAreReadWhole) {
    // The same table with cell id 1 throughout: every record it makes is named by an entry.
    testing::Bytes bytes = Crafted("new_vob_per_cell_64k.IFO");
    const std::size_t table = testing::GetU32(bytes, 0xD8) * 2048;
    const std::size_t entries = (testing::GetU32(bytes, table + 4) - 7) / 12;
    for (std::size_t k = 0; k < entries; ++k) {
        bytes[table + 8 + 12 * k + 2] = 1;
    }
    EXPECT_LT(HeapTakenBy(bytes), kFewMegabytes);
    EXPECT_TRUE(view.errors.empty());
    Vob_Id& vobs = DiscVTS().Item(1).Vob_Id();
    ASSERT_EQ(vobs.Count(), static_cast<long>(entries));
    EXPECT_EQ(vobs.Item(vobs.Count()).CELL_ID().Count(), 1);
}

}  // namespace
}  // namespace velundra
