// The VOB analysis on the demuxed menu discs, with the stream tester and the indexer
// stand-ins: every VOB id and cell gets the type its menu was made as, through the tester's
// list, and again through the indexer's frame counts when the tester fails; a 16:9 menu
// that its IFO calls pan-scan is found wide.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings.h"
#include "formats/index_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/analysis/vob_analysis.h"
#include "pipeline/demux/demux_decrypter.h"
#include "pipeline/demux/demux_pgcdemux.h"
#include "pipeline/demux/demux_test_support.h"
#include "support/model_builder.h"

namespace velundra {
namespace {

using testing::KeyValues;
using testing::TestDisc;

class AnalysisTest : public testing::DemuxTest {
protected:
    void InstallAnalysisTools() {
        InstallStreamTester();
        InstallIndexers();
    }
};

using Combination = std::tuple<const char*, bool>;  // the disc, and PgcDemux or not

class AnalysisDiscTest : public AnalysisTest, public ::testing::WithParamInterface<Combination> {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        UseLauncher();
        MountAsD(disc);
        InstallAnalysisTools();
        if (pgcdemux) {
            InstallPgcDemux();
        } else {
            InstallDecrypter();
        }
        velundra::Run().Pgcdemux = pgcdemux;
        Options().DGDecode = 1;
        ReadDisc(disc);
    }

    static std::string Ifo(long position) {
        return position == 1 ? "vmg" : "vts[" + std::to_string(position - 1) + "]";
    }
    std::string Key(long position, std::int64_t v) const {
        return Ifo(position) + ".menu.vobid[" + std::to_string(v) + "]";
    }
    std::string MadeType(long position, std::int64_t v) const {
        return testing::MadeVobType(manifest, Key(position, v));
    }

    void DemuxAndAnalyse(long position) {
        CurrentTitleSetIndex = static_cast<std::int16_t>(position);
        const std::string vobName = MenuVobName(position);
        UseTitleFolder(vobName);
        const std::string source = (disc.VideoTs() / vobName).string();
        workdir::RecreateEmptyFolder(Demuxed().string());
        ASSERT_FALSE(pgcdemux ? EnablePGCDemuxing(source, vobName, false)
                              : EnableDemuxing(source, vobName, false));
        VobAnalysis(UnbuiltSubpictureStages());
    }

    TestDisc disc{std::get<0>(GetParam())};
    KeyValues manifest = disc.Manifest();
    bool pgcdemux = std::get<1>(GetParam());
};

TEST_P(AnalysisDiscTest, EveryVobIdAndCellGetsTheTypeItWasMadeAs) {
    const long positions = manifest.Number("title_sets") + 1;
    for (long position = 1; position <= positions; ++position) {
        SCOPED_TRACE("title set position " + std::to_string(position));
        DemuxAndAnalyse(position);
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            SCOPED_TRACE("VOB id " + std::to_string(v));
            VOB_ID_Properties& vob = vobs.Item(v);
            EXPECT_FALSE(vob.Dummy);
            EXPECT_EQ(vob.Vob_Type, MadeType(position, v));
            const bool audio = manifest.Get(Key(position, v) + ".audio") != "none";
            for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
                const bool still = manifest.Get(Key(position, v) + ".cell[" + std::to_string(c) +
                                                "].kind") == "still";
                const std::string cellType = vob.CELL_ID().Item(c).VobType;
                if (vob.Vob_Type == "Combo") {
                    EXPECT_EQ(cellType, still ? (audio ? "SlideShow" : "StillMenu") : "Video");
                } else {
                    EXPECT_EQ(cellType, still ? "STILL" : "Video") << "cell " << c;
                }
            }
            // The indexer counted the VOB id's pictures.
            const std::string log = (std::filesystem::path(TitleFolder) / "FRAMESERVING" /
                                     (std::string("00") + std::to_string(v) + ".log"))
                                        .string();
            EXPECT_EQ(ParseLog(log, "D2VFRAMES"), manifest.Number(Key(position, v) + ".frames"));
        }
    }
    EXPECT_FALSE(MainLogHas("WARNING!!! - VOBTEST HAS FAILED, RESORTING TO D2V ANALYSIS"));

    // The tester fails: the indexer's frame counts give the same types, except that a VOB id
    // mixing moving video and stills shows as moving video (more pictures than cells).
    testing::ScopedEnv fail("STANDIN_VOBTEST_FAIL", "nofile");
    for (long position = 1; position <= positions; ++position) {
        SCOPED_TRACE("again, title set position " + std::to_string(position));
        CurrentTitleSetIndex = static_cast<std::int16_t>(position);
        UseTitleFolder(MenuVobName(position));
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
        for (VOB_ID_Properties& vob : vobs) {
            vob.Vob_Type.clear();
        }
        VobAnalysis(UnbuiltSubpictureStages());
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            const std::string made = MadeType(position, v);
            EXPECT_EQ(vobs.Item(v).Vob_Type, made == "Combo" ? "Video" : made) << "VOB id " << v;
        }
    }
    EXPECT_TRUE(MainLogHas("WARNING!!! - VOBTEST HAS FAILED, RESORTING TO D2V ANALYSIS"));
}

INSTANTIATE_TEST_SUITE_P(Discs, AnalysisDiscTest,
                         ::testing::Values(Combination{"menus_pal", true},
                                           Combination{"menus_ntsc", false}),
                         [](const ::testing::TestParamInfo<Combination>& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_PgcDemux" : "_DvdDecrypter");
                         });

// A list the tester could not finish, or one it garbled, is a failed test too: the
// video manager menu of the PAL disc (a moving VOB id, then a still one) is typed from the
// indexer's counts, here none, so both as moving video.
TEST_F(AnalysisTest, AnIncompleteOrGarbledListFallsBackToTheIndexer) {
    InstallAnalysisTools();
    const TestDisc disc("menus_pal");
    const struct {
        const char* failure;
        const char* line;
        const char* stillCellType;
    } cases[] = {{"noend", "", "STILL"}, {"garbled", "line 1: unreadable entry \"2c1\"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        testing::ScopedEnv fail("STANDIN_VOBTEST_FAIL", c.failure);
        StartJobModel();
        VTS_Properties& titleSet = MadeTitleSet(2, 1, "");
        Video_Properties& video = *titleSet.Video().Add();
        for (int v = 0; v < 2; ++v) {
            video.VobId().Add()->CellId().Add()->BCD = 65;
        }
        std::filesystem::copy_file(disc.VideoTs() / "VIDEO_TS.VOB", Demuxed() / "001.VOB",
                                   std::filesystem::copy_options::overwrite_existing);
        velundra::Run().Pgcdemux = true;
        VobAnalysis(UnbuiltSubpictureStages());
        EXPECT_EQ(titleSet.Vob_Id().Item(1).Vob_Type, "Video");
        EXPECT_EQ(titleSet.Vob_Id().Item(2).Vob_Type, "Video");
        EXPECT_EQ(titleSet.Vob_Id().Item(2).CELL_ID().Item(1).VobType, c.stillCellType);
        EXPECT_TRUE(MainLogHas("WARNING!!! - VOBTEST HAS FAILED, RESORTING TO D2V ANALYSIS"));
        if (*c.line != '\0') {
            // The line names the list and the line in it.
            EXPECT_TRUE(MainLogHas("VOBTEST LIST UNREADABLE: " +
                                   workdir::VobAnalysisReport(TitleFolder) + ", " + c.line));
        }
    }
}

TEST_F(AnalysisTest, AWideMenuThatItsIfoCallsPanScanIsConfirmedWide) {
    VTS_Properties& titleSet = MadeTitleSet(1, 1, "");
    titleSet.Video().Add()->VobId().Add()->CellId().Add();
    Video_Properties& video = titleSet.Video().Item(1);
    velundra::Run().Pgcdemux = true;
    Options().ConfirmAR = 1;
    const struct {
        const char* stream;
        const char* mode;
    } cases[] = {{"VTS_01_0.m2v", "4 : 3 (Pan-scan)"}, {"VTS_02_0.m2v", "16 : 9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        video.Display_Mode = "4 : 3 (Pan-scan)";
        // VOB id 1 has no stream: the first one found is 002's.
        std::filesystem::copy_file(testing::MediaFolder() / "video/ntsc" / c.stream,
                                   Demuxed() / "002.M2V",
                                   std::filesystem::copy_options::overwrite_existing);
        VobAnalysis(UnbuiltSubpictureStages());
        EXPECT_EQ(video.Display_Mode, c.mode);
    }
}

}  // namespace
}  // namespace velundra
