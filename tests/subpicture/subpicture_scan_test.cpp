// The scan of a joined menu VOB: which cells it meets and where each lies, on small VOBs
// made here pack by pack and on the test discs' menus, held against the VOB ids, cell ids
// and sectors libdvdread reads from their DSI packets.
#include <dvdread/dvd_reader.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/pack_file.h"
#include "oracle/key_values.h"
#include "subpicture/subpicture_scan.h"
#include "subpicture/subpicture_test_support.h"
#include "support/dvdread_handles.h"

namespace velundra {
namespace {

using testing::DvdClose;
using testing::FileClose;
using testing::QuietDvdLog;

namespace fs = std::filesystem;
// Size of one sector, the unit DsiCells reads libdvdread blocks in; the byte offsets the scan logs
// are the sector times this, as 4 × 2048 = 8192.
constexpr std::size_t kPack = 2048;
using testing::Nav;
using testing::WriteVob;

using SubpictureScanTest = testing::SubpictureTest;

// One cell the scan must have placed: its VOB id, its cell id, and its first and last sector, both
// inclusive.
struct Expected {
    int vob, cell, start, end;
};

TEST_F(SubpictureScanTest, EachCellMetGetsItsSectorsPlayingTimeAndAngle) {
    // Each case gives the VOB's whole packs, the bytes past them, the navigation packs as sector,
    // VOB id and cell id, and the cells expected.
    const struct {
        const char* name;
        int sectors;
        int extraBytes;
        std::vector<Nav> navs;
        std::vector<Expected> cells;
    } cases[] = {
        {"two cells of VOB 1, one of VOB 2",
         40,
         0,
         {{0, 1, 1}, {10, 1, 2}, {25, 2, 1}},
         {{1, 1, 0, 9}, {1, 2, 10, 24}, {2, 1, 25, 39}}},
        {"the same cell number in the next VOB",
         16,
         0,
         {{0, 1, 1}, {8, 2, 1}},
         {{1, 1, 0, 7}, {2, 1, 8, 15}}},
        {"a cell that comes back starts again where it comes back",
         12,
         0,
         {{0, 1, 1}, {5, 1, 2}, {9, 1, 1}},
         {{1, 1, 9, 11}, {1, 2, 5, 8}}},
        {"navigation packs of one cell in a row",
         12,
         0,
         {{0, 1, 1}, {3, 1, 1}, {6, 2, 1}},
         {{1, 1, 0, 5}, {2, 1, 6, 11}}},
        // Half a sector rounds to the even count: 10.5 to 10, 11.5 to 12.
        {"half a sector after 10", 10, 1024, {{0, 1, 1}}, {{1, 1, 0, 9}}},
        {"half a sector after 11", 11, 1024, {{0, 1, 1}}, {{1, 1, 0, 11}}},
        {"more than half a sector", 10, 1025, {{0, 1, 1}}, {{1, 1, 0, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The job model is started again for each case, as SetUp does for the test, so the title
        // set made next is the one this case's scan fills.
        StartJobModel();
        VTS_Properties& titleSet = MadeTitleSet({2, 1});
        VobId& ifo = titleSet.Video().Item(1).VobId();
        // Distinct times and angles on the IFO side, so the checks below can tell that each cell
        // took its own values and not another cell's.
        ifo.Item(1).CellId().Item(1).BCD = 0x00000240;
        ifo.Item(1).CellId().Item(1).Angle = 0x12;
        ifo.Item(1).CellId().Item(2).BCD = 0x00000305;
        ifo.Item(2).CellId().Item(1).BCD = 0x00010040;
        ifo.Item(2).CellId().Item(1).Angle = 0x80;
        // A cell runs from its navigation pack to the sector before the next pack whose ids
        // differ, and the last one to the file's final sector; in the first case, cell 2 of VOB 1
        // spans 10 to 24 because VOB 2 starts at 25.
        WriteVob(workdir::SubpictureVob(TitleFolder), c.sectors, c.navs, c.extraBytes);

        EXPECT_TRUE(SUBSCAN());
        for (const Expected& e : c.cells) {
            SCOPED_TRACE("VOB " + std::to_string(e.vob) + " cell " + std::to_string(e.cell));
            // The scan writes into the title set's Vob_Id side, while the times and angles it
            // copies come from the menu video item's VobId side set above.
            const CELL_ID_Properties& cell = titleSet.Vob_Id().Item(e.vob).CELL_ID().Item(e.cell);
            EXPECT_EQ(cell.StartSector, e.start);
            EXPECT_EQ(cell.EndSector, e.end);
            const CellID_Properties& source = ifo.Item(e.vob).CellId().Item(e.cell);
            EXPECT_EQ(cell.PlayBackTime, source.BCD);
            EXPECT_EQ(cell.Angle, source.Angle);
        }
        // Every id met lies within the two VOBs made, so no item is added and neither one is
        // marked a dummy.
        EXPECT_EQ(titleSet.Vob_Id().Count(), 2);
        EXPECT_FALSE(titleSet.Vob_Id().Item(1).Dummy);
        EXPECT_FALSE(titleSet.Vob_Id().Item(2).Dummy);
    }
}

TEST_F(SubpictureScanTest, AVobBeyondTheTitleSetsIsAddedAsADummyWithTheVobsBeforeIt) {
    VTS_Properties& titleSet = MadeTitleSet({1});
    // VOB id 3 exceeds the title set's one VOB but not what 20 sectors can hold, so it is taken:
    // VOB 2 is filled in without cells and VOB 3 becomes a dummy with cells up to id 2, on both
    // the Vob_Id and the IFO side.
    WriteVob(workdir::SubpictureVob(TitleFolder), 20, {{0, 1, 1}, {10, 3, 2}});
    EXPECT_TRUE(SUBSCAN());
    ASSERT_EQ(titleSet.Vob_Id().Count(), 3);
    EXPECT_EQ(titleSet.Video().Item(1).VobId().Count(), 3);
    EXPECT_FALSE(titleSet.Vob_Id().Item(2).Dummy);
    EXPECT_EQ(titleSet.Vob_Id().Item(2).CELL_ID().Count(), 0);
    EXPECT_TRUE(titleSet.Vob_Id().Item(3).Dummy);
    ASSERT_EQ(titleSet.Vob_Id().Item(3).CELL_ID().Count(), 2);
    EXPECT_EQ(titleSet.Video().Item(1).VobId().Item(3).CellId().Count(), 2);
    // Cell 2 of VOB 3 runs from its pack at 10 to the last of the 20 sectors, and VOB 1's only
    // cell ends right before it, at 9.
    EXPECT_EQ(titleSet.Vob_Id().Item(3).CELL_ID().Item(2).StartSector, 10);
    EXPECT_EQ(titleSet.Vob_Id().Item(3).CELL_ID().Item(2).EndSector, 19);
    EXPECT_EQ(titleSet.Vob_Id().Item(1).CELL_ID().Item(1).EndSector, 9);
}

// Such a pack names no model item: the scan says so once and goes on as if it were not
// there, so the cell around it keeps its sectors.
TEST_F(SubpictureScanTest, ANavigationPackOfVobOrCellZeroIsLoggedAndPassedOver) {
    VTS_Properties& titleSet = MadeTitleSet({1, 1});
    // The packs at 4 and 6 name VOB 0 and the pack at 8 names cell 0; none of them ends cell 1 of
    // VOB 1, which therefore runs from 0 to 9, up to VOB 2's pack at 10.
    WriteVob(workdir::SubpictureVob(TitleFolder), 20,
             {{0, 1, 1}, {4, 0, 3}, {6, 0, 3}, {8, 1, 0}, {10, 2, 1}});
    EXPECT_TRUE(SUBSCAN());
    EXPECT_EQ(titleSet.Vob_Id().Count(), 2);
    EXPECT_EQ(titleSet.Vob_Id().Item(1).CELL_ID().Item(1).StartSector, 0);
    EXPECT_EQ(titleSet.Vob_Id().Item(1).CELL_ID().Item(1).EndSector, 9);
    EXPECT_EQ(titleSet.Vob_Id().Item(2).CELL_ID().Item(1).StartSector, 10);
    const std::string log = MainLogText();
    const std::string vob = workdir::SubpictureVob(TitleFolder);
    // The byte offset is the sector times the pack size: sector 8 is byte 16384.
    EXPECT_NE(log.find("Navigation pack at sector 4 (byte 8192) of " + vob +
                       " names VOB id 0, cell id 3: passed over"),
              std::string::npos);
    EXPECT_EQ(log.find("at sector 6"), std::string::npos) << "one line per pair";
    EXPECT_NE(log.find("Navigation pack at sector 8 (byte 16384) of " + vob +
                       " names VOB id 1, cell id 0: passed over"),
              std::string::npos);
}

// VOB ids run from 1 and each VOB starts with a navigation pack, so an id above the file's
// sector count is damage: taking it would add as many VOB items to the title set. The file
// kept in the fuzz corpus is one pack naming VOB id 27524.
TEST_F(SubpictureScanTest, AVobIdNoFileOfItsSizeCanHoldIsLoggedWithItsOffsetAndPassedOver) {
    VTS_Properties& titleSet = MadeTitleSet({1});
    // In a file of 6 sectors, VOB id 7 is passed over while 6 is taken, so VOB 1's cell is not
    // ended by the pack at 2 and runs to 3, before VOB 6's cell 2 at sector 4.
    WriteVob(workdir::SubpictureVob(TitleFolder), 6, {{0, 1, 1}, {2, 7, 1}, {4, 6, 2}});
    EXPECT_TRUE(SUBSCAN());
    // Taking VOB id 6 fills in VOBs 2 to 5 as well.
    EXPECT_EQ(titleSet.Vob_Id().Count(), 6) << "VOB id 6 fits a file of 6 sectors";
    EXPECT_EQ(titleSet.Vob_Id().Item(1).CELL_ID().Item(1).EndSector, 3);
    const std::string vob = workdir::SubpictureVob(TitleFolder);
    EXPECT_NE(MainLogText().find("Navigation pack at sector 2 (byte 4096) of " + vob +
                                 " names VOB id 7, cell id 1, beyond the title set's 1 VOB ids "
                                 "and what a file of 6 sectors holds: passed over"),
              std::string::npos);

    StartJobModel();
    VTS_Properties& found = MadeTitleSet({1});
    // The corpus file replaces the VOB; with one title-set VOB its id is passed over, so the count
    // stays at 1.
    fs::copy_file(testing::FuzzCorpus("nav_pack") / "regression-vob-id-27524", vob,
                  fs::copy_options::overwrite_existing);
    EXPECT_TRUE(SUBSCAN());
    EXPECT_EQ(found.Vob_Id().Count(), 1);
    EXPECT_NE(MainLogText().find("names VOB id 27524, cell id"), std::string::npos);
}

TEST_F(SubpictureScanTest, AStopBeforeTheFirstChunkRecordsNothingAndNoVobRecordsNothing) {
    VTS_Properties& titleSet = MadeTitleSet({1});
    // The stop is set before the first chunk is read, so SUBSCAN reports failure and VOB 2's pack
    // at sector 4 is never taken: the count stays 1 and cell 1 keeps an end sector of 0.
    LoopAbortFlag = true;
    WriteVob(workdir::SubpictureVob(TitleFolder), 8, {{0, 1, 1}, {4, 2, 1}});
    EXPECT_FALSE(SUBSCAN());
    EXPECT_EQ(titleSet.Vob_Id().Count(), 1);
    EXPECT_EQ(titleSet.Vob_Id().Item(1).CELL_ID().Item(1).EndSector, 0);

    LoopAbortFlag = false;
    // With no VOB file to read, the scan counts as complete and adds nothing.
    fs::remove(workdir::SubpictureVob(TitleFolder));
    EXPECT_TRUE(SUBSCAN());
    EXPECT_EQ(titleSet.Vob_Id().Count(), 1);
}

TEST_F(SubpictureScanTest, ChunksAreReadOneAfterTheOtherAndTheStopIsAskedBeforeEach) {
    const fs::path file = dir / "chunks.vob";
    // Three packs past one chunk, so the scan reads one chunk of kChunkPacks packs and then a
    // short one of 3.
    const int sectors = static_cast<int>(navpack::kChunkPacks) + 3;
    WriteVob(file, sectors, {{0, 1, 1}, {static_cast<int>(navpack::kChunkPacks) + 1, 1, 2}});
    std::vector<std::pair<std::int64_t, int>> seen;
    int asked = 0;
    // Notes each navigation pack's sector and cell id; the VOB id is not checked here.
    const auto record = [&](std::int64_t sector, std::uint16_t, std::uint8_t cell) {
        seen.emplace_back(sector, cell);
    };
    // The stop callback counts its calls and never asks to stop, as two calls stay far below 100.
    NavPackScan scan = ScanNavigationPacks(file.string(), record, [&] { return ++asked > 99; });
    EXPECT_TRUE(scan.complete);
    EXPECT_EQ(scan.sectors, sectors);
    // One question before each of the two chunks.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::int64_t, int>>{{0, 1}, {navpack::kChunkPacks + 1, 2}}));

    seen.clear();
    // The callback asks to stop once a pack was seen: the pack at 0 is recorded in the first
    // chunk, the question before the second chunk stops the scan, and the pack at kChunkPacks + 1
    // is never seen.
    scan = ScanNavigationPacks(file.string(), record, [&] { return !seen.empty(); });
    EXPECT_FALSE(scan.complete);
    EXPECT_EQ(seen.size(), 1u);
}

// Where each cell of a menu VOB lies, from libdvdread's reading of the DSI packets: a cell
// begins at a navigation pack whose ids differ from the one before and ends where the next
// begins (the last at the end of the file).
std::map<std::pair<int, int>, std::pair<int, int>> DsiCells(const fs::path& disc, int domain,
                                                            std::int64_t& sectors) {
    static const dvd_logger_cb logger{QuietDvdLog};
    std::unique_ptr<dvd_reader_t, DvdClose> dvd(DVDOpen2(nullptr, &logger, disc.c_str()));
    // Domain 0 opens the video manager's menu VOB and any other number that title set's menu VOB;
    // both handles close through DvdClose and FileClose when they leave scope.
    std::unique_ptr<dvd_file_t, FileClose> vob(DVDOpenFile(dvd.get(), domain, DVD_READ_MENU_VOBS));
    std::map<std::pair<int, int>, std::pair<int, int>> cells;
    // A VOB that did not open counts as 0 sectors, so the loop is skipped and an empty map comes
    // back, which the caller's ASSERT reports.
    sectors = vob ? DVDFileSize(vob.get()) : 0;
    // Ids (0, 0) mean no cell is open yet, since real VOB ids start at 1.
    std::pair<int, int> previous{0, 0};
    std::vector<unsigned char> block(kPack);
    for (std::int64_t s = 0; s < sectors; ++s) {
        if (DVDReadBlocks(vob.get(), static_cast<int>(s), 1, block.data()) != 1) {
            ADD_FAILURE() << "libdvdread cannot read sector " << s;
            break;
        }
        // Only a pack with the 00 00 01 BF start code at byte 0x26 is a navigation pack; VideoPack
        // in the support header puts a video start code there instead.
        if (block[0x26] != 0 || block[0x27] != 0 || block[0x28] != 1 || block[0x29] != 0xBF) {
            continue;
        }
        dsi_t dsi{};
        // libdvdread parses the DSI packet from its data at byte 0x407 of the pack.
        navRead_DSI(&dsi, block.data() + 0x407);
        // Each DSI records its own sector, which must equal the sector it was read from in this
        // VOB.
        EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, static_cast<std::uint32_t>(s));
        const std::pair<int, int> ids{static_cast<int>(dsi.dsi_gi.vobu_vob_idn),
                                      static_cast<int>(dsi.dsi_gi.vobu_c_idn)};
        // A further pack of the same cell does not split the cell.
        if (ids == previous) {
            continue;
        }
        if (previous.first != 0) {
            // Closes the open cell one sector before this pack.
            cells[previous].second = static_cast<int>(s - 1);
        }
        // A pair that comes back is opened again here, which overwrites its earlier start, as the
        // scan does.
        cells[ids] = {static_cast<int>(s), 0};
        previous = ids;
    }
    if (previous.first != 0) {
        // The last cell runs to the file's final sector.
        cells[previous].second = static_cast<int>(sectors - 1);
    }
    return cells;
}

TEST_F(SubpictureScanTest, TheTestDiscsMenusGiveTheCellsTheirDsiPacketsGive) {
    int menus = 0;
    for (const char* name : {"ntsc", "pal", "menus_pal", "menus_ntsc", "shuffled"}) {
        const testing::TestDisc disc(name);
        const long titleSets = disc.Manifest().Number("title_sets");
        // Domain 0 is the video manager, and 1 to title_sets are the title sets.
        for (int domain = 0; domain <= titleSets; ++domain) {
            char vobName[16];
            std::snprintf(vobName, sizeof vobName, domain == 0 ? "VIDEO_TS.VOB" : "VTS_%02d_0.VOB",
                          domain);
            // Title sets without a menu VOB are skipped.
            if (!fs::exists(disc.VideoTs() / vobName)) {
                continue;
            }
            SCOPED_TRACE(std::string(name) + " " + vobName);
            ++menus;
            StartJobModel();
            // A title set with no VOBs, so every cell counted below is one the scan added.
            VTS_Properties& titleSet = MadeTitleSet({});
            fs::copy_file(disc.VideoTs() / vobName, workdir::SubpictureVob(TitleFolder),
                          fs::copy_options::overwrite_existing);
            std::int64_t sectors = 0;
            const auto expected = DsiCells(disc.folder, domain, sectors);
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(SUBSCAN());
            // Summed over all VOBs, this count shows that the scan placed no cell the DSI packets
            // lack.
            std::size_t met = 0;
            for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
                met += static_cast<std::size_t>(vob.CELL_ID().Count());
            }
            EXPECT_EQ(met, expected.size());
            for (const auto& [ids, place] : expected) {
                SCOPED_TRACE("VOB " + std::to_string(ids.first) + " cell " +
                             std::to_string(ids.second));
                const CELL_ID_Properties& cell =
                    titleSet.Vob_Id().Item(ids.first).CELL_ID().Item(ids.second);
                EXPECT_EQ(cell.StartSector, place.first);
                EXPECT_EQ(cell.EndSector, place.second);
            }
        }
    }
    // At least 8 menu VOBs across the five discs, so the test cannot pass with few or none of them
    // checked.
    EXPECT_GE(menus, 8);
}

}  // namespace
}  // namespace velundra
