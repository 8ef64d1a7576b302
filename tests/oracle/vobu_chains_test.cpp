// The VOBU chain check that every rebuilt disc of the tests passes must see what breaks a
// player's walk through a cell: the fixture discs pass it as dvdauthor wrote them, and each
// field a muxer or the sector update can get wrong, changed in a copy, is named, as is a VOB
// missing from it.
#include "oracle/dump/vobu_chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "oracle/key_values.h"
#include "support/bytes.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TestDisc;

// Checks that oracle::VobuChainFaults reports nothing for the fixture discs and names each fault
// planted in a copy of one disc. The field test reads the menus_ntsc IFOs to find the first menu
// cell, its navigation packs and the playback entries that play it. It then derives each broken
// value and the exact message expected for it. For each case it copies VIDEO_TS into a temporary
// folder, overwrites one 32-bit field or deletes one file, runs the check and looks for that
// message. A last test shows that an empty VIDEO_TS folder gives a single fault.
TEST(VobuChains, EveryFixtureDiscPlaysEachCellToItsEnd) {
    for (const char* name :
         {"ntsc", "pal", "partial", "shuffled", "authored", "buttons", "menus_ntsc", "menus_pal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(oracle::VobuChainFaults(TestDisc(name).folder), std::vector<std::string>{});
    }
}

// The byte offset of the first cell playback entry of the first program chain of the table of
// program chains at `table`, whose first cell is checked to be VOB ID 1 cell 1.
std::size_t FirstPlaybackEntry(const Bytes& ifo, std::size_t table) {
    // The U32 at table + 12 is taken as the first program chain's offset from the start of the
    // table, so it is added to `table` and not used as a file offset.
    const std::size_t pgc = table + testing::GetU32(ifo, table + 12);
    const std::size_t position = pgc + testing::GetU16(ifo, pgc + 0xEA);
    // The position entry holds the VOB ID as a U16 and the cell ID at byte 3. These checks make
    // sure that the returned playback entry is the one for the cell the cases patch.
    EXPECT_EQ(testing::GetU16(ifo, position), 1u);
    EXPECT_EQ(ifo.at(position + 3), 1u);
    return pgc + testing::GetU16(ifo, pgc + 0xE8);
}

// menus_ntsc's VIDEO_TS.VOB, whose first cell (VOB ID 1 cell 1) has several VOBUs and is
// followed by VOB ID 2, and the first title of VTS_01. Where they lie is read from the disc:
// its encoder's output may differ by a sector from one making of the fixtures to the next.
TEST(VobuChains, EachFieldThatMisleadsAPlayerIsNamedWithItsPack) {
    constexpr std::size_t kSector = 2048;
    constexpr std::size_t kPciLbn = 0x2D;
    constexpr std::size_t kDsiLbn = 0x40B;
    constexpr std::size_t kEndAddress = 0x40F;
    constexpr std::size_t kNext = 0x541;
    constexpr std::size_t kPrevious = 0x545;
    const fs::path disc = TestDisc("menus_ntsc").VideoTs();
    const Bytes ifo = testing::LoadBytes(disc / "VIDEO_TS.IFO");
    // The U32 at 0xD8 is a sector number, so it is scaled by 2048. Skipping 8 bytes reaches the
    // table's first entry, which holds the VOB ID (U16), the cell ID (byte 2), the start sector
    // (+4) and the end sector (+8).
    const std::size_t firstCell = testing::GetU32(ifo, 0xD8) * kSector + 8;
    ASSERT_EQ(testing::GetU16(ifo, firstCell), 1u);
    ASSERT_EQ(ifo.at(firstCell + 2), 1u);
    // The end sector is inclusive, which is why the scan below runs to `s <= cellEnd` and why VOB
    // ID 2 is looked for at cellEnd + 1.
    const std::uint32_t cellEnd = testing::GetU32(ifo, firstCell + 8);
    const Bytes vob = testing::LoadBytes(disc / "VIDEO_TS.VOB");
    std::vector<std::uint32_t> vobus;  // the cell's navigation packs
    for (std::uint32_t s = 0; s <= cellEnd; ++s) {
        // A sector counts as a navigation pack when its four bytes at 0x26 equal 0x000001BF.
        if (testing::GetU32(vob, s * kSector + 0x26) == 0x000001BF) {
            vobus.push_back(s);
        }
    }
    // The cases need distinct packs at vobus[1] and vobus[2] as well as the last one. With exactly
    // three packs, `third` and `last` are the same sector.
    ASSERT_GE(vobus.size(), 3u);
    // The case that moves the cell's end to cellEnd + 5 expects its fault to name the pack at
    // cellEnd + 1. That only holds if a navigation pack really lies there.
    ASSERT_EQ(testing::GetU32(vob, (cellEnd + 1) * kSector + 0x26), 0x000001BFu)
        << "VOB ID 2 follows the cell";
    // The first menu's entry that plays the cell: language unit 1, program chain 1, cell 1.
    const std::size_t menuUnits = testing::GetU32(ifo, 0xC8) * kSector;
    // The U32 at menuUnits + 12 is the first language unit's offset, relative to the language-unit
    // table.
    const std::size_t menuCell =
        FirstPlaybackEntry(ifo, menuUnits + testing::GetU32(ifo, menuUnits + 12));
    // These are byte offsets inside a cell playback entry: the first sector, the start of the last
    // VOBU and the last sector.
    constexpr std::size_t kFirstSector = 8;
    constexpr std::size_t kLastVobuStart = 16;
    constexpr std::size_t kLastSector = 20;
    // The first title's first cell.
    const Bytes vts = testing::LoadBytes(disc / "VTS_01_0.IFO");
    const std::size_t titleCell = FirstPlaybackEntry(vts, testing::GetU32(vts, 0xCC) * kSector);
    const std::uint32_t titleLastVobu = testing::GetU32(vts, titleCell + kLastVobuStart);
    // If the last VOBU started at 0, playing the title cell "from its last VOBU" would leave its
    // start unchanged, and no fault would appear.
    ASSERT_GT(titleLastVobu, 0u) << "the title's cell has several VOBUs";
    const std::string title = "the title VOBs of VTS_01_0.IFO, title program chain 1, its cell 1 "
                              "(VOB ID 1 cell 1): ";
    const std::string menu = "VIDEO_TS.VOB, language unit 1 menu program chain 1, its cell 1 "
                             "(VOB ID 1 cell 1): ";
    // Past the IFO's end.
    const auto nowhere = static_cast<std::uint32_t>(ifo.size() / kSector + 4);

    const std::uint32_t second = vobus[1];
    const std::uint32_t third = vobus[2];
    const std::uint32_t last = vobus.back();
    const auto n = [](std::uint32_t v) { return std::to_string(v); };
    // Only the cases that patch the cell's end pass a changed end here. The pack messages always
    // show the unpatched cellEnd.
    const auto cell = [&](std::uint32_t end) {
        return "VIDEO_TS.VOB, VOB ID 1 cell 1 (sectors 0 to " + n(end) + ")";
    };
    const auto pack = [&](std::uint32_t at) {
        return cell(cellEnd) + ", navigation pack at sector " + n(at) + ": ";
    };

    // SIZE_MAX can never be a real byte offset, so it safely marks the case that deletes the file
    // instead of patching it.
    constexpr std::size_t kRemoved = SIZE_MAX;
    // With 1000 sectors, the valid sectors are 0 to 999. Writing 1000 as the end therefore puts
    // the cell's last sector just outside the file.
    const auto sectors = static_cast<std::uint32_t>(vob.size() / kSector);
    struct Case {
        const char* what;
        const char* file;
        std::size_t at;  // byte offset in the file; kRemoved: the file taken away
        std::uint32_t value;
        std::string fault;
    };
    // Each value is chosen relative to the packs found above. For example, with second = 12 and
    // third = 20, the first case writes an end address of 15. The message then reads "ends at
    // sector 27" (12 + 15), while the packs say 19, the sector before the next VOBU. The link
    // cases keep the top bit set, and their messages show only the distance.
    const std::vector<Case> cases = {
        {"an end address of the source's layout", "VIDEO_TS.VOB", second * kSector + kEndAddress,
         third - second + 7,
         pack(second) + "its VOBU ends at sector " + n(third + 7) + ", the packs at " +
             n(third - 1)},
        {"a next link past the next VOBU", "VIDEO_TS.VOB", second * kSector + kNext,
         0x80000000u | (third - second + 12),
         pack(second) + "its next VOBU is +" + n(third - second + 12) + ", the packs say +" +
             n(third - second)},
        {"a last VOBU that leads on", "VIDEO_TS.VOB", last * kSector + kNext, 0x80000020,
         pack(last) + "its next VOBU is +32, the packs say none (the cell ends)"},
        {"a first VOBU that leads back", "VIDEO_TS.VOB", kPrevious, 0x80000004,
         pack(0) + "its previous VOBU is +4, the packs say none (the cell ends)"},
        {"a pack that names another sector", "VIDEO_TS.VOB", second * kSector + kDsiLbn, second - 1,
         pack(second) + "names sector " + n(second) + " (PCI) and " + n(second - 1) + " (DSI)"},
        {"a pack whose PCI names another sector", "VIDEO_TS.VOB", second * kSector + kPciLbn,
         second - 1,
         pack(second) + "names sector " + n(second - 1) + " (PCI) and " + n(second) + " (DSI)"},
        {"a cell that the address table starts inside its first VOBU", "VIDEO_TS.IFO",
         firstCell + 4, 1,
         "VIDEO_TS.VOB, VOB ID 1 cell 1 (sectors 1 to " + n(cellEnd) +
             "): no navigation pack of the cell at its first sector"},
        {"a cell that the address table ends past the file's end", "VIDEO_TS.IFO", firstCell + 8,
         sectors,
         cell(sectors) + ": the cell does not lie in the file's " + n(sectors) + " sectors"},
        {"a menu VOB that cannot be opened", "VIDEO_TS.VOB", kRemoved, 0,
         "VIDEO_TS.VOB: the file cannot be opened, though its IFO has cells"},
        {"a cell that the address table ends too early", "VIDEO_TS.IFO", firstCell + 8, last + 2,
         cell(last + 2) + ", navigation pack at sector " + n(last) + ": its VOBU ends at sector " +
             n(cellEnd) + ", the packs at " + n(last + 2)},
        {"a cell that the address table ends in the next one", "VIDEO_TS.IFO", firstCell + 8,
         cellEnd + 5,
         cell(cellEnd + 5) + ": sector " + n(cellEnd + 1) +
             " holds the navigation pack of VOB ID 2 cell 1"},
        {"a menu cell played from its second VOBU", "VIDEO_TS.IFO", menuCell + kFirstSector,
         second, menu + "it is played from sector " + n(second) + ", the cell starts at 0"},
        {"a menu cell whose last VOBU is played from its second", "VIDEO_TS.IFO",
         menuCell + kLastVobuStart, second,
         menu + "its last VOBU is played from sector " + n(second) +
             ", the cell's last navigation pack is at sector " + n(last)},
        {"a menu cell played into the next cell", "VIDEO_TS.IFO", menuCell + kLastSector,
         cellEnd + 5,
         menu + "it is played to sector " + n(cellEnd + 5) + ", the cell ends at " + n(cellEnd)},
        {"a title cell played from its last VOBU", "VTS_01_0.IFO", titleCell + kFirstSector,
         titleLastVobu,
         title + "it is played from sector " + n(titleLastVobu) + ", the cell starts at 0"},
        {"a title cell whose last VOBU is played from its first", "VTS_01_0.IFO",
         titleCell + kLastVobuStart, 0,
         title + "its last VOBU is played from sector 0, the cell's last navigation pack is at "
                 "sector " +
             n(titleLastVobu)},
        {"a menu cell table that libdvdread cannot follow", "VIDEO_TS.IFO", 0xD8, nowhere,
         "VIDEO_TS.VOB: the IFO points to a cell address table at its sector " + n(nowhere) +
             ", which libdvdread cannot read"},
        {"menus that play cells of no cell table", "VIDEO_TS.IFO", 0xD8, 0,
         "VIDEO_TS.VOB: the language unit 1 menu program chain 1 plays cells, and the IFO has no "
         "cell address table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh temporary copy for each case keeps one planted change from adding faults to the
        // next case, and leaves the fixture disc unchanged.
        testing::TempDir dir;
        fs::copy(disc, dir / "VIDEO_TS");
        if (c.at == kRemoved) {
            fs::remove(dir / "VIDEO_TS" / c.file);
        } else {
            Bytes bytes = testing::LoadBytes(dir / "VIDEO_TS" / c.file);
            testing::PutU32(bytes, c.at, c.value);
            testing::SaveBytes(dir / "VIDEO_TS" / c.file, bytes);
        }
        const std::vector<std::string> faults = oracle::VobuChainFaults(dir.path());
        // The test looks for the message among all the faults rather than comparing the whole
        // list, because one changed field can also trigger other faults.
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
            << c.fault << "\n  is not among\n"
            << ::testing::PrintToString(faults);
    }
}

TEST(VobuChains, AFolderThatIsNoDiscIsOneFault) {
    testing::TempDir dir;
    fs::create_directories(dir / "VIDEO_TS");
    // The folder holds no IFO at all, so the only expected report is that libdvdread cannot read
    // the disc.
    const std::vector<std::string> faults = oracle::VobuChainFaults(dir.path());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("libdvdread cannot"), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace velundra
