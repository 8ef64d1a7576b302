// The dummy cell scan's second pass over a real disc whose IFO lost a cell's playback time:
// the menu VOB is demuxed by cell id once, the cell indexed and marked, and a title set whose
// cells all have frames runs nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/log.h"
#include "job/demux_files.h"
#include "pipeline/analysis/dummy_cells.h"
#include "pipeline/demux/demux_test_support.h"
#include "reader/ifo_reader.h"
#include "reader/ifo_test_support.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class DummyCellsTest : public DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        velundra::Run().Root = work.string();
        velundra::Run().Pgcdemux = true;
        InstallPgcDemux();
        fs::create_directories(install / "new.dvd2avi");
        for (const char* indexer : {"dvd2avidg.exe", "dvd2avirb.exe", "DGIndex.exe"}) {
            fs::create_symlink(Standin("DGIndex.exe"), install / "new.dvd2avi" / indexer);
        }
        fs::create_directories(source);
        fs::create_symlink(disc.VideoTs() / "VIDEO_TS.VOB", source / "VIDEO_TS.VOB");
    }
    // The video manager of the NTSC disc, with the given cells' playback times wiped.
    void ReadDamagedVideoManager(const std::vector<std::array<int, 3>>& wiped) {
        Bytes bytes = LoadBytes(disc.VideoTs() / "VIDEO_TS.IFO");
        const KeyValues dump = disc.Oracle();
        for (const auto& [unit, pgcNumber, cell] : wiped) {
            const std::size_t pgc = MenuPgcOffset(dump, "vmg", unit, pgcNumber);
            PutU32(bytes, pgc + GetU16(bytes, pgc + 0xE8) + 24 * (cell - 1) + 4, 0);
        }
        SaveBytes(source / "VIDEO_TS.IFO", bytes);
        GetIFOParams((source / "VIDEO_TS.IFO").string(), true, "ALL", true, JobDummyCellStages());
    }

    TestDisc disc{"ntsc"};
    fs::path source = dir / "disc" / "VIDEO_TS";
    ScopedEnv indexArgs{"STANDIN_INDEX_ARGS", (dir / "index_args.txt").string()};
};

TEST_F(DummyCellsTest, AZeroFrameCellInsideAVobWithFramesIsDemuxedIndexedAndMarked) {
    // VOB 1 has one cell, played by the first PGC only; VOB 2 has two, played by PGCs 2 and 3
    // of the first unit and the PGC of the second. Every play of VOB 2 cell 2 loses its time,
    // and so does VOB 1's only cell.
    ReadDamagedVideoManager({{1, 1, 1}, {1, 2, 2}, {1, 3, 2}, {2, 1, 2}});
    VTS_Properties& vmg = DiscVTS().Item(1);
    EXPECT_TRUE(vmg.Vob_Id().Item(1).Dummy);
    EXPECT_FALSE(vmg.Vob_Id().Item(2).Dummy);
    EXPECT_TRUE(vmg.Split_Cell);
    EXPECT_EQ(vmg.Vob_Id().Item(2).CELL_ID().Item(2).Frames, 0);

    // One demux by cell id for the IFO (PgcDemux runs once per cell of the VOB that is no
    // dummy) into the video manager's working folder.
    const auto runs = DemuxerRuns();
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) {
        EXPECT_NE(std::find(run.begin(), run.end(), "-cid"), run.end());
    }
    const fs::path folder = work / "D_VIDEO_TS";
    EXPECT_EQ(TitleFolder, folder.string());
    EXPECT_EQ(CurrentTitleSetIndex, 1);
    const std::string stream = FindDemuxFile((folder / "DEMUXED_CELLID").string(), "002_002.M2V");
    EXPECT_FALSE(stream.empty());
    // DVD2AVI's two builds index the cell, the rb build first.
    const std::vector<std::string> calls = ReadLines(dir / "index_args.txt");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].starts_with("dvd2avirb.exe\t-IA=1\t-FO=0\t-Cs=2\t-YR=1\t-TN=1\t-IF=[" +
                                     stream + "]"));
    EXPECT_TRUE(calls[1].starts_with("dvd2avidg.exe\t"));
    EXPECT_TRUE(calls[1].ends_with("\t-OF=[" + (folder / "FRAMESERVING" / "002_002").string() +
                                   "]\t-exit"));
    // A moving cell gets its (unfinished) script; no script existed before, so the frames
    // stored are those of the script that was there: none.
    EXPECT_TRUE(fs::exists(folder / "FRAMESERVING" / "002_002.avs"));
    CellID_Properties& measured = vmg.Video().Item(1).VobId().Item(2).CellId().Item(2);
    EXPECT_TRUE(measured.DummyCell);
    EXPECT_EQ(measured.Frames, 0);
    EXPECT_FALSE(vmg.Video().Item(1).VobId().Item(2).CellId().Item(1).DummyCell);
    EXPECT_TRUE(MainLogHas("Dummy Cell detected VIDEO_TS  vob =2 cell =2"));
    EXPECT_TRUE(MainLogHas("VideoTs, Vob=1=Dummy"));
}

TEST_F(DummyCellsTest, ACellWithoutIndexerLogIsMeasuredAsOneFrame) {
    ScopedEnv noLog{"STANDIN_INDEX_FAIL", "nolog"};
    ReadDamagedVideoManager({{1, 2, 2}, {1, 3, 2}, {2, 1, 2}});
    CellID_Properties& measured = DiscVTS().Item(1).Video().Item(1).VobId().Item(2).CellId().Item(2);
    EXPECT_TRUE(measured.DummyCell);
    EXPECT_EQ(measured.Frames, 1);
    EXPECT_EQ(measured.BCD, Frames_To_DVD_TimeCode(1, 0));
    EXPECT_FALSE(fs::exists(work / "D_VIDEO_TS" / "FRAMESERVING" / "002_002.avs"));
}

TEST_F(DummyCellsTest, AnIfoWhoseCellsAllHaveFramesRunsNothing) {
    ReadDamagedVideoManager({});
    EXPECT_FALSE(DiscVTS().Item(1).Split_Cell);
    EXPECT_TRUE(DemuxerRuns().empty());
    EXPECT_FALSE(fs::exists(work / "D_VIDEO_TS"));
    EXPECT_FALSE(fs::exists(dir / "index_args.txt"));
}

}  // namespace
}  // namespace velundra::testing
