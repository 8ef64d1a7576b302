// The "VOBSUB" step: the IFO over the joined VOB, the ripper's parameter files and batch
// file, its runs through the batch interpreter, and the recovery tag only for a rip that
// left what the later steps read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/job_state.h"
#include "job/demux_files.h"
#include "job/job_outcome.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "platform/process_runner.h"
#include "subpicture/subpicture_rip.h"
#include "subpicture/subpicture_test_support.h"
#include "support/model_builder.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

class SubpictureRipTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        Install("vsrip.exe");
    }

    // The video manager of a menu disc in hand, its menu VOB joined.
    void VideoManagerOf(const std::string& disc) {
        builder_.emplace(disc, work);
        CurrentTitleSetIndex = 1;
        TitleFolder = builder_->Folder(1).string();
        fs::copy_file(testing::TestDisc(disc).VideoTs() / "VIDEO_TS.VOB",
                      workdir::SubpictureVob(TitleFolder));
    }

    std::string Para(int k) const { return workdir::RipperParameters(TitleFolder, k); }
    bool HasTag() const { return RecoveryLogText().find("VOBSUB\r\n") != std::string::npos; }

    testing::ScopedEnv args{"STANDIN_VSRIP_ARGS", (dir / "vsrip.txt").string()};
    std::optional<testing::ModelBuilder> builder_;
};

TEST_F(SubpictureRipTest, EveryChainIsRippedFromItsParameterFileThroughTheBatchFile) {
    VideoManagerOf("menus_pal");
    ClearJobOutcome();
    EXPECT_EQ(CreateIFO(), 1);
    EXPECT_EQ(JobLosses, std::vector<std::string>{});

    const std::string ifo = workdir::SubpictureIfo(TitleFolder);
    EXPECT_EQ(testing::ReadFile(Para(1)),
              platform::ToolPath(ifo) + "\r\n" +
                  platform::ToolPath(workdir::RipperOutput(TitleFolder, 1)) +
                  "\r\n 1 \r\n0\r\nALL\r\nCLOSE\r\nVELUNDRA\r\nMINIMIZE\r\n");
    EXPECT_EQ(CheckBatchFile(workdir::VsripBat(TitleFolder)), std::vector<std::string>{});
    EXPECT_EQ(Runs(dir / "vsrip.txt"), (std::vector<std::vector<std::string>>{{Para(1)}}));
    for (const char* name : {"PGC_1.idx", "PGC_1.sub", "PGC_1.bov"}) {
        EXPECT_TRUE(fs::exists(Subtitles() / name)) << name;
    }
    // The IFO lists the two cells of the video manager's menus, in its standard.
    const std::string image = testing::ReadFile(ifo);
    ASSERT_EQ(image.size(), 10240u);
    EXPECT_EQ(static_cast<unsigned char>(image[0x200]), 0x53);
    EXPECT_EQ(image[0x814 + 3], 2);
    EXPECT_TRUE(HasTag());
    EXPECT_TRUE(MainLogHas("Pgc_Needed = 1"));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "VobSubbing"), texts.end());
}

TEST_F(SubpictureRipTest, CellsBeyond255MakeMoreChainsEachRippedOnItsOwn) {
    MadeTitleSet({200, 100});
    std::vector<testing::Nav> navs;
    for (int c = 1; c <= 200; ++c) {
        navs.push_back({c - 1, 1, c});
    }
    for (int c = 1; c <= 100; ++c) {
        navs.push_back({199 + c, 2, c});
    }
    testing::WriteVob(workdir::SubpictureVob(TitleFolder), 300, navs);
    EXPECT_EQ(CreateIFO(), 2);
    EXPECT_EQ(Runs(dir / "vsrip.txt"),
              (std::vector<std::vector<std::string>>{{Para(1)}, {Para(2)}}));
    EXPECT_NE(testing::ReadFile(Para(2)).find("\r\n 2 \r\n"), std::string::npos);
    EXPECT_EQ(CheckBatchFile(workdir::VsripBat(TitleFolder)), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(Subtitles() / "PGC_2.idx"));
    EXPECT_TRUE(HasTag());
}

// A rip that left nothing, or was not run, is done again by a resumed job: no tag, and a
// title set whose sub-pictures got no index says so in both logs. The job goes on, but each
// menu that loses its sub-pictures, and with them its buttons, is noted for its end.
TEST_F(SubpictureRipTest, ARipThatLeftNoIndexWritesNoTagAndNotesEveryMenuLost) {
    const std::string missing = (install / "vsrip.exe").string();
    const struct {
        const char* name;
        const char* fail;
        bool installed;
        std::string why;
    } cases[] = {
        {"the ripper writes nothing", "nothing", true,
         "the ripper vsrip.exe left no PGC_1.idx PGC_1.bov"},
        {"no ripper in the install folder", "", false,
         "the ripper " + missing + " is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        ClearJobOutcome();
        fs::remove(RecoveryLog.File());
        view.logLines.clear();
        fs::remove_all(work);
        VideoManagerOf("menus_ntsc");
        if (!c.installed) {
            fs::remove(install / "vsrip.exe");
        }
        // What an earlier run left must not pass for this run's.
        testing::WriteText(Subtitles() / "pgc_1.idx", "size: 720x480\r\n");
        testing::WriteText(Subtitles() / "PGC_1.bov", "");
        testing::ScopedEnv fail("STANDIN_VSRIP_FAIL", c.fail);
        EXPECT_EQ(CreateIFO(), 1);
        EXPECT_FALSE(HasTag());
        EXPECT_FALSE(fs::exists(Subtitles() / "pgc_1.idx"));
        EXPECT_TRUE(MainLogHas("VSRIP left no PGC_1.idx PGC_1.bov"));
        const std::vector<std::string> texts = LogTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "No sub-pictures ripped for VID: PGC_1.idx PGC_1.bov"),
                  texts.end());
        // The video manager's two menus, the moving one and the still one.
        EXPECT_EQ(JobLosses,
                  (std::vector<std::string>{
                      "Video manager menu 1 (en) loses its sub-pictures and buttons: " + c.why,
                      "Video manager menu 2 (en) loses its sub-pictures and buttons: " + c.why}));
        EXPECT_EQ(LastJobOutcome, JobStatus::CompletedWithLosses);
        if (!c.installed) {
            Install("vsrip.exe");
        }
    }
}

TEST_F(SubpictureRipTest, NothingToRipOrARipDoneBeforeIsSkippedAndTagged) {
    // A resumed job past the rip: the IFO and the model are made again, the ripper is not
    // run and no parameter file is written.
    VideoManagerOf("menus_pal");
    ResumeAfter(kStageSubpictureRip);
    EXPECT_EQ(CreateIFO(), 1);
    EXPECT_FALSE(fs::exists(dir / "vsrip.txt"));
    EXPECT_FALSE(fs::exists(Para(1)));
    EXPECT_FALSE(fs::exists(workdir::VsripBat(TitleFolder)));
    EXPECT_TRUE(fs::exists(workdir::SubpictureIfo(TitleFolder)));
    EXPECT_EQ(builder_->Cell(1, 2, 1).StartSector > 0, true);
    EXPECT_TRUE(HasTag());
    std::vector<std::string> texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "VSRIP skipped"), texts.end());

    // A title set without a cell: one empty chain, nothing to rip.
    StartJobModel();
    fs::remove(RecoveryLog.File());
    velundra::Run().Recover = false;
    MadeTitleSet({});
    fs::remove(workdir::SubpictureVob(TitleFolder));
    EXPECT_EQ(CreateIFO(), 1);
    EXPECT_FALSE(fs::exists(dir / "vsrip.txt"));
    EXPECT_TRUE(HasTag());
}

TEST_F(SubpictureRipTest, AStopDuringTheScanLeavesTheRipperUnrunAndNoTag) {
    VideoManagerOf("menus_pal");
    LoopAbortFlag = true;
    EXPECT_EQ(CreateIFO(), 1);
    EXPECT_FALSE(fs::exists(dir / "vsrip.txt"));
    EXPECT_FALSE(HasTag());
    EXPECT_TRUE(fs::exists(workdir::SubpictureIfo(TitleFolder)));
}

// The index's times are counted from each VOB id's own start, and that start sums the cells'
// playback frames: whether the VOBs were typed before the rip or after it (when a "Video"
// VOB's IFO column holds one frame more), the moved index is the same.
TEST_F(SubpictureRipTest, TheIndexTimesAreTheSameWhetherTheVobsWereTypedBeforeTheRipOrAfter) {
    VideoManagerOf("menus_pal");
    std::string indexes[2];
    for (const bool typedFirst : {false, true}) {
        SCOPED_TRACE(typedFirst ? "typed before the rip" : "typed after it");
        Vob_Id& vobs = CurrentTitleSet().Vob_Id();
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            vobs.Item(v).Vob_Type = typedFirst ? "Video" : "";
        }
        ASSERT_EQ(CreateIFO(), 1);
        indexes[typedFirst ? 1 : 0] = testing::ReadFile(Subtitles() / "PGC_1.idx");
    }
    EXPECT_EQ(indexes[1], indexes[0]);
    // VOB 2's event, 2.011 s into the chain, lies 11 ms into VOB 2 after VOB 1's 50 frames
    // (with VOB 1 counted one frame longer it would fall before VOB 2's start, at 0).
    const std::size_t second = indexes[0].find("# Vob/Cell ID: 2, 1");
    ASSERT_NE(second, std::string::npos) << indexes[0];
    EXPECT_EQ(indexes[0].substr(indexes[0].find("timestamp: ", second), 23),
              "timestamp: 00:00:00:011");
}

TEST_F(SubpictureRipTest, TheDemuxersSubpictureVobBecomesTheSecondVob) {
    VideoManagerOf("menus_pal");
    testing::WriteText(fs::path(TitleFolder) / "DEMUXED" / "sub.vob", "sub");
    testing::WriteText(Subtitles() / "VTS_01_1.VOB", "old");
    CreateIFO();
    EXPECT_EQ(testing::ReadFile(Subtitles() / "VTS_01_1.VOB"), "sub");
    EXPECT_FALSE(fs::exists(fs::path(TitleFolder) / "DEMUXED" / "sub.vob"));
}

}  // namespace
}  // namespace velundra
