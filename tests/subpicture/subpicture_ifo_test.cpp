// The ripper's IFO over the cells of a joined menu VOB: its program chains of at most 255
// cells, its bytes where the ripper looks for them, and libdvdread reading it back.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/timecode.h"
#include "subpicture/subpicture_ifo.h"
#include "support/test_env.h"
#include "support/dvdread_handles.h"

namespace velundra {
namespace {

using testing::DvdClose;
using testing::IfoClose;
using testing::QuietDvdLog;

// Cells of consecutive VOBs, each with values of its own.
std::vector<SubpictureCellRow> Rows(const std::vector<int>& cellsPerVob) {
    // Each cell spans ten sectors, following on from the last with no gap. The angle steps by 7
    // per row across the whole list, so a value misplaced in the image shows up as a mismatch.
    std::vector<SubpictureCellRow> rows;
    std::int32_t sector = 0;
    for (std::size_t v = 0; v < cellsPerVob.size(); ++v) {
        for (int c = 1; c <= cellsPerVob[v]; ++c) {
            SubpictureCellRow row;
            row.vob = static_cast<std::int16_t>(v + 1);
            row.cell = static_cast<std::int16_t>(c);
            row.startSector = sector;
            row.endSector = sector + 9;
            row.playbackTime = 0x00000140 + c % 10;  // 00:00:01:0c at 25 frames a second
            row.angle = static_cast<std::int16_t>((rows.size() * 7) % 256);
            row.frames = 25;
            rows.push_back(row);
            sector += 10;
        }
    }
    return rows;
}

// IFO fields are big-endian, so the bytes are combined most significant first.
std::uint32_t At32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
std::uint16_t At16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

class SubpictureIfoTest : public ::testing::Test {
protected:
    // VideoStandard is global and the tests set it, so it is cleared to keep it from leaking into
    // later tests.
    void TearDown() override { VideoStandard.clear(); }

    // The image as a file, read back by libdvdread: the header and the title program-chain
    // table, the only tables the file has.
    std::unique_ptr<ifo_handle_t, IfoClose> ReadBack(const std::vector<std::uint8_t>& image) {
        {
            // The stream is closed at the end of this scope, so the whole image is flushed before
            // libdvdread opens the folder.
            std::ofstream out(dir / "VTS_01_0.IFO", std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
        }
        static const dvd_logger_cb logger{QuietDvdLog};
        // The temporary folder is opened as a disc folder, and title set 1 is read from the
        // VTS_01_0.IFO written above.
        dvd_.reset(DVDOpen2(nullptr, &logger, dir.path().c_str()));
        EXPECT_TRUE(dvd_);
        std::unique_ptr<ifo_handle_t, IfoClose> ifo(ifoOpenVTSI(dvd_.get(), 1));
        EXPECT_TRUE(ifo);
        if (ifo) {
            // The program-chain table is parsed here, so a failure shows up before the fields are
            // compared.
            EXPECT_EQ(ifoRead_PGCIT(ifo.get()), 1);
        }
        return ifo;
    }

    testing::TempDir dir;
    std::unique_ptr<dvd_reader_t, DvdClose> dvd_;
};

// Whole VOBs are packed into a chain while the total stays at 255 or below. For example, 150 + 105
// = 255 makes one chain, while 150 + 106 splits into two. No cells still give one empty chain.
TEST_F(SubpictureIfoTest, ChainsKeepEachVobWholeAndStayBelow256Cells) {
    const struct {
        const char* name;
        std::vector<int> cellsPerVob;
        std::vector<int> chains;
    } cases[] = {
        {"no cell", {}, {0}},
        {"VOBs without cells", {0, 0}, {0}},
        {"one chain", {2, 1}, {3}},
        {"200 and 100", {200, 100}, {200, 100}},
        {"150 and 105 fill one chain", {150, 105}, {255}},
        {"150 and 106", {150, 106}, {150, 106}},
        {"a VOB of 255 after one cell", {1, 255, 3}, {1, 255, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubpictureChains(Rows(c.cellsPerVob)), c.chains);
    }
}

TEST_F(SubpictureIfoTest, TheFileHoldsTheChainsWhereTheRipperReadsThemAndLibdvdreadAgrees) {
    const struct {
        const char* name;
        std::vector<int> cellsPerVob;
        std::int16_t frameRate;
        std::size_t size;
        std::uint8_t attributes;
    } cases[] = {
        // One chain: T = 7392, S = 4.
        {"one chain, 25 frames a second", {2, 1}, 25, 10240, 0x53},
        {"one chain, 30 frames a second", {2, 1}, 30, 10240, 0x4F},
        {"no cell, the frame rate never set", {}, 0, 10240, 0x4F},
        // T = 14776, S = 8.
        {"200 and 100 cells", {200, 100}, 25, 18432, 0x53},
        {"one chain of 255 cells", {150, 105}, 25, 10240, 0x53},
    };
    VideoStandard = "PAL";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SubpictureCellRow> rows = Rows(c.cellsPerVob);
        const std::vector<int> chains = SubpictureChains(rows);
        const std::vector<std::uint8_t> image = SubpictureIfoImage(rows, c.frameRate);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(std::string(image.begin(), image.begin() + 12), "DVDVIDEO-VTS");
        // The table is expected in sector 1, which is byte 0x800, where the reads below begin.
        EXPECT_EQ(At32(image, 0xCC), 1u);
        EXPECT_EQ(image[0x200], c.attributes);
        EXPECT_EQ(image[0x201], 0);
        EXPECT_EQ(At16(image, 0x800), chains.size());
        EXPECT_EQ(At32(image, 0x804), 7376u * chains.size());
        // Chain 0 lies 4 bytes after the last search pointer.
        EXPECT_EQ(At32(image, 0x80C), 8 * chains.size() + 12);

        const auto ifo = ReadBack(image);
        ASSERT_TRUE(ifo);
        ASSERT_NE(ifo->vts_pgcit, nullptr);
        const pgcit_t& table = *ifo->vts_pgcit;
        ASSERT_EQ(table.nr_of_pgci_srp, chains.size());
        std::size_t row = 0;
        for (std::size_t k = 0; k < chains.size(); ++k) {
            SCOPED_TRACE("chain " + std::to_string(k + 1));
            // Entry ids count up from 0x81, one for each chain in order.
            EXPECT_EQ(table.pgci_srp[k].entry_id, 0x81 + k);
            const pgc_t& pgc = *table.pgci_srp[k].pgc;
            ASSERT_EQ(pgc.nr_of_cells, chains[k]);
            EXPECT_EQ(pgc.nr_of_programs, 1);
            EXPECT_EQ(pgc.program_map[0], 1);
            // Each cell lasts 25 frames: the chain plays cells seconds at PAL's rate.
            EXPECT_EQ(pgc.playback_time.second, (chains[k] % 60 / 10 << 4) | chains[k] % 10);
            EXPECT_EQ(pgc.playback_time.minute, (chains[k] / 60 / 10 << 4) | chains[k] / 60 % 10);
            EXPECT_EQ(pgc.playback_time.frame_u, 0x40);
            // The search pointer gives the chain's offset from the start of the table.
            const std::size_t chainAt = 0x800 + At32(image, 0x80C + 8 * k);
            for (int i = 0; i < chains[k]; ++i, ++row) {
                const SubpictureCellRow& cell = rows[row];
                EXPECT_EQ(pgc.cell_playback[i].first_sector,
                          static_cast<std::uint32_t>(cell.startSector));
                EXPECT_EQ(pgc.cell_playback[i].last_sector,
                          static_cast<std::uint32_t>(cell.endSector));
                EXPECT_EQ(pgc.cell_playback[i].playback_time.second, 0x01);
                // The cell's own time keeps the row's low byte, 0x40 plus the cell number modulo
                // 10.
                EXPECT_EQ(pgc.cell_playback[i].playback_time.frame_u, 0x40 + cell.cell % 10);
                EXPECT_EQ(pgc.cell_position[i].vob_id_nr, cell.vob);
                EXPECT_EQ(pgc.cell_position[i].cell_nr, cell.cell);
                // The angle value is the entry's first byte.
                EXPECT_EQ(image[chainAt + 0xED + 24 * static_cast<std::size_t>(i)], cell.angle);
            }
        }
        // The chains take the rows in order and without overlap, so every row is used exactly
        // once.
        EXPECT_EQ(row, rows.size());
    }
}

// A last chain of 255 cells reaches 5 bytes past its allotment; at 109 chains that is past
// the sectors the table is given, and the file must still hold it.
TEST_F(SubpictureIfoTest, TheLastFullChainOf109FitsTheFile) {
    VideoStandard = "NTSC";
    // 109 VOBs of 255 cells each give 109 full chains.
    const std::vector<SubpictureCellRow> rows = Rows(std::vector<int>(109, 255));
    const std::vector<std::uint8_t> image = SubpictureIfoImage(rows, 30);
    // This is the chain offset in search pointer 109, four bytes into its eight-byte entry.
    const std::size_t lastChain = 0x800 + At32(image, 0x808 + 8 * 108 + 4);
    // Past the 255 playback entries of 24 bytes each, this points at the last of the 4-byte
    // position entries.
    const std::size_t lastPosition = lastChain + 0xED + 24 * 255 + 4 * 254;
    ASSERT_LE(lastPosition + 4, image.size());
    EXPECT_EQ(image.size() % 2048, 0u);
    // This last position entry holds VOB 109 and cell 255.
    EXPECT_EQ(At16(image, lastPosition), 109);
    EXPECT_EQ(image[lastPosition + 3], 255);
    const auto ifo = ReadBack(image);
    ASSERT_TRUE(ifo);
    ASSERT_EQ(ifo->vts_pgcit->nr_of_pgci_srp, 109);
    EXPECT_EQ(ifo->vts_pgcit->pgci_srp[108].pgc->cell_position[254].cell_nr, 255);
}

}  // namespace
}  // namespace velundra
