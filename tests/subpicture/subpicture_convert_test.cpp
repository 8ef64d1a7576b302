// The "VSCONV" step on a real rip of a menu disc: one converter run per chain and stream
// slot through VSCONV.bat, scripts without events removed, the caption converter, and the
// tag and stream count a resumed job depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/job_state.h"
#include "job/job_outcome.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "platform/process_runner.h"
#include "subpicture/subpicture_convert.h"
#include "subpicture/subpicture_rip.h"
#include "subpicture/subpicture_test_support.h"
#include "support/model_builder.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using RunList = std::vector<std::vector<std::string>>;

class SubpictureConvertTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        for (const char* tool : {"vsrip.exe", "vsconv.exe", "vobsub2scc.exe"}) {
            Install(tool);
        }
        builder_.emplace("menus_pal", work);
        CurrentTitleSetIndex = 1;
        TitleFolder = builder_->Folder(1).string();
        fs::copy_file(testing::TestDisc("menus_pal").VideoTs() / "VIDEO_TS.VOB",
                      workdir::SubpictureVob(TitleFolder));
        ASSERT_EQ(CreateIFO(), 1);
        ASSERT_TRUE(fs::exists(Subtitles() / "PGC_1.idx"));
        fs::remove(RecoveryLog.File());
    }

    // The menus' chains use sub-picture streams up to `highest`.
    void MenusUse(std::int16_t highest) {
        VTS_Properties& titleSet = TitleSet();
        titleSet.SubsPresent = true;
        PGC_Number_Properties& pgc = titleSet.Language().Item(1).PGC_Number().Item(1);
        pgc.SubsPresent = true;
        pgc.Stream1_Wide_Uses_ID = highest;
    }

    VTS_Properties& TitleSet() const { return DiscVTS().Item(1); }

    // The converter's argument list for chain k and stream s.
    std::vector<std::string> ConverterRun(int k, int s) const {
        return {"-f",       "scenarist",
                "-i",       workdir::SubpictureIndex(TitleFolder, k),
                "-o",       workdir::SubpictureScriptBase(TitleFolder, k, s),
                "-id",      std::to_string(s),
                "-velundra"};
    }

    std::vector<std::string> Scripts() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Subtitles())) {
            if (entry.path().extension() == ".sst") {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool HasTag() const { return RecoveryLogText().find("VSCONV\r\n") != std::string::npos; }

    testing::ScopedEnv args{"STANDIN_VSCONV_ARGS", (dir / "vsconv.txt").string()};
    testing::ScopedEnv captionArgs{"STANDIN_VOBSUB2SCC_ARGS", (dir / "vobsub2scc.txt").string()};
    std::optional<testing::ModelBuilder> builder_;
};

// Streams 0 and 3 in use: every slot from 0 to 3 is converted, and only the script of the
// stream the menus carry has an event.
TEST_F(SubpictureConvertTest, EveryStreamSlotUpToTheHighestIsConvertedAndEmptyScriptsGo) {
    MenusUse(3);
    ClearJobOutcome();
    EXPECT_EQ(NewConvert_SUBS(1), 4);
    EXPECT_EQ(JobLosses, std::vector<std::string>{});
    RunList expected;
    for (int s = 0; s <= 3; ++s) {
        expected.push_back(ConverterRun(1, s));
    }
    EXPECT_EQ(Runs(dir / "vsconv.txt"), expected);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"PGC_10x20.sst"});
    EXPECT_TRUE(SstHasLines(workdir::SubpictureScript(TitleFolder, 1, 0)));
    EXPECT_FALSE(MainLogHas("VSCONV wrote no script"));
    // The batch file holds the last run's line, in the form the interpreter runs.
    const fs::path batch = workdir::VsconvBat(TitleFolder);
    EXPECT_EQ(CheckBatchFile(batch), std::vector<std::string>{});
    EXPECT_NE(testing::ReadFile(batch).find("PGC_10x23\" -id 3 -velundra\r\n"), std::string::npos);
    EXPECT_TRUE(HasTag());
}

TEST_F(SubpictureConvertTest, StreamTenIsWrittenAs0x30AndEveryChainIsConverted) {
    MenusUse(10);
    EXPECT_EQ(NewConvert_SUBS(2), 11);
    const RunList runs = Runs(dir / "vsconv.txt");
    ASSERT_EQ(runs.size(), 22u);
    EXPECT_EQ(runs[10], ConverterRun(1, 10));
    EXPECT_TRUE(runs[10][5].ends_with("PGC_10x30"));
    EXPECT_EQ(runs[21], ConverterRun(2, 10));
    // Chain 2 has no index: its runs leave no script, which is said for each.
    EXPECT_TRUE(MainLogHas("VSCONV wrote no script for PGC 2, stream 10"));
    EXPECT_NE(testing::ReadFile(workdir::VsconvBat(TitleFolder)).find("PGC_2.idx"),
              std::string::npos);
    EXPECT_TRUE(HasTag());
}

// A converter that leaves no script, or none to start: each stream is logged, and every menu
// whose ripped sub-pictures (and with them its buttons) are lost is noted for the job's end.
TEST_F(SubpictureConvertTest, AConverterThatWritesNothingIsLoggedAndItsMenusNotedLost) {
    const std::string missing = (install / "vsconv.exe").string();
    const struct {
        const char* name;
        const char* fail;
        bool installed;
        std::string why;
    } cases[] = {
        {"the converter writes nothing", "nothing", true,
         "the converter vsconv.exe left no sub-picture script"},
        {"no converter in the install folder", "", false,
         "the converter " + missing + " is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearJobOutcome();
        fs::remove(MainLog.File());
        if (!c.installed) {
            fs::remove(install / "vsconv.exe");
        }
        MenusUse(1);
        testing::ScopedEnv fail("STANDIN_VSCONV_FAIL", c.fail);
        EXPECT_EQ(NewConvert_SUBS(1), 2);
        EXPECT_EQ(Scripts(), std::vector<std::string>{});
        EXPECT_TRUE(MainLogHas("VSCONV wrote no script for PGC 1, stream 0"));
        EXPECT_TRUE(MainLogHas("VSCONV wrote no script for PGC 1, stream 1"));
        EXPECT_TRUE(HasTag());
        EXPECT_EQ(JobLosses,
                  (std::vector<std::string>{
                      "Video manager menu 1 (en) loses its sub-pictures and buttons: " + c.why,
                      "Video manager menu 2 (en) loses its sub-pictures and buttons: " + c.why}));
        if (!c.installed) {
            Install("vsconv.exe");
        }
    }
}

TEST_F(SubpictureConvertTest, WithoutIndexOrSubpicturesNothingIsConverted) {
    const struct {
        const char* name;
        bool subpictures;
        bool tagged;
    } cases[] = {
        // The rip failed: a resumed job must convert.
        {"sub-pictures expected, no index", true, false},
        {"a title set without sub-pictures", false, true},
    };
    fs::remove(Subtitles() / "PGC_1.idx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(RecoveryLog.File());
        MenusUse(2);
        TitleSet().SubsPresent = c.subpictures;
        EXPECT_EQ(NewConvert_SUBS(1), 0);
        EXPECT_FALSE(fs::exists(dir / "vsconv.txt"));
        EXPECT_TRUE(MainLogHas("No Streams to Process with VsConv\t"));
        EXPECT_EQ(HasTag(), c.tagged);
    }
}

// A resumed job keeps the scripts it converted: the stage answers their stream count so
// that the loader reads them, and runs nothing again.
TEST_F(SubpictureConvertTest, AResumedJobAnswersTheStreamsOfTheScriptsItKept) {
    MenusUse(3);
    ASSERT_EQ(NewConvert_SUBS(1), 4);
    fs::copy_file(workdir::SubpictureScript(TitleFolder, 1, 0), Subtitles() / "pgc_10x23.SST");
    fs::remove(dir / "vsconv.txt");
    fs::remove(RecoveryLog.File());
    testing::WriteText(Subtitles() / "PGC_1.cc.raw", std::string("\0\0\0\0\x94\x2c", 6));

    ResumeAfter(kStageSubpictureConv);
    EXPECT_EQ(NewConvert_SUBS(1), 4);
    EXPECT_FALSE(fs::exists(dir / "vsconv.txt"));
    EXPECT_FALSE(fs::exists(dir / "vobsub2scc.txt"));
    EXPECT_TRUE(fs::exists(Subtitles() / "PGC_1.cc.raw"));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "VSCONV skipped"), texts.end());
    EXPECT_TRUE(HasTag());
}

TEST_F(SubpictureConvertTest, AStopLeavesTheStageUntaggedWithNoStreams) {
    MenusUse(0);
    LoopAbortFlag = true;
    EXPECT_EQ(NewConvert_SUBS(1), 0);
    EXPECT_FALSE(fs::exists(dir / "vsconv.txt"));
    EXPECT_FALSE(HasTag());
}

TEST_F(SubpictureConvertTest, CaptionDataGoesToTheCaptionConverterUnderItsNewName) {
    testing::ScopedEnv captions("STANDIN_VSRIP_CAPTIONS", "1");
    ASSERT_EQ(CreateIFO(), 1);
    ASSERT_TRUE(fs::exists(Subtitles() / "PGC_1.cc.raw"));
    // What an earlier run left is replaced.
    testing::WriteText(Subtitles() / "PGC_1.SUB.CC.RAW", "old");
    MenusUse(0);
    EXPECT_EQ(NewConvert_SUBS(1), 1);
    EXPECT_FALSE(fs::exists(Subtitles() / "PGC_1.cc.raw"));
    EXPECT_FALSE(fs::exists(Subtitles() / "PGC_1.SUB.CC.RAW"));
    const std::string input = workdir::CaptionInput(TitleFolder, 1);
    EXPECT_EQ(Runs(dir / "vobsub2scc.txt"), (RunList{{platform::ToolPath(input)}}));
    EXPECT_TRUE(MainLogHas("Creating CC file\t"));
    // One caption at the start of each of the chain's two cells: the moving menu's two
    // seconds, then the still menu.
    EXPECT_EQ(testing::ReadFile(workdir::CaptionFile(TitleFolder, 1)),
              "Scenarist_SCC V1.0\r\n\r\n00:00:00;00\t942c\r\n\r\n00:00:02;00\t942c\r\n");
}

}  // namespace
}  // namespace velundra
