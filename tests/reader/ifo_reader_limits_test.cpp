// Language units may share one PGC table and PGCs one PGC, which real discs do to save
// room; a small file could then make the reader read the same cells without end. The
// reader keeps its work in proportion to the file. The IFOs here are made by hand, as no
// authoring tool shares tables to that degree.
#include <gtest/gtest.h>

#include "ifo_test_support.h"
#include "reader/ifo_reader.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::PutU16;
using testing::PutU32;

constexpr std::size_t kSector = 2048;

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

TEST_F(SharedTablesLimits, WorkBeyondWhatTheFileCanDescribeIsReported) {
    struct Case {
        const char* what;
        std::size_t units, pgcs, cells;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"units sharing a long PGC table", 400, 200, 1, "PGCs or more, beyond what the file"},
        {"PGCs sharing one PGC of many cells", 1, 2000, 250, "more cells in all than the file"},
        {"many cells visited far down a long unit", 1, 1000, 200, "visited by more PGCs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartJobModel();
        view.errors.clear();
        Bytes bytes = SharedTables(c.units, c.pgcs, c.cells);
        if (c.cells == 250) {
            // Every PGC of the unit is the one with cells.
            const std::size_t unit = kSector + 8 + 8;
            const std::uint32_t full = testing::GetU32(bytes, unit + 12 + 8 * (c.pgcs - 1));
            for (std::size_t j = 0; j < c.pgcs; ++j) {
                PutU32(bytes, unit + 12 + 8 * j, full);
            }
        }
        EXPECT_THROW(Read(bytes), ProgramEnded);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find(c.message), std::string::npos) << view.errors[0];
        EXPECT_NE(view.errors[0].find("VIDEO_TS.IFO"), std::string::npos);
    }
}

}  // namespace
}  // namespace velundra
