// The run driver where no title set is processed: how it tells the title sets by their menu
// VOBs' names, a job without an output folder, and a job without a checked menu, whose
// tail runs alone (the remaining files, the sector update, the image or the hand-over, as
// the options say).
#include "pipeline/run_driver.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/registry.h"
#include "job/job_outcome.h"
#include "pipeline/driver/whole_job_support.h"
#include "support/loop_mount.h"
#include "platform/process_runner.h"
#include "platform/program_record.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadLines;
using testing::Standin;
using testing::WaitUntil;

TEST(RunDriver, TitleSetsAreToldByTheirMenuVobsNamesInAnyCase) {
    struct Case {
        const char* name;
        std::optional<MenuVobTitle> title;
    };
    const std::vector<Case> cases = {
        {"VIDEO_TS.VOB", MenuVobTitle{1, "VID", "D_VIDEO_TS"}},
        {"video_ts.vob", MenuVobTitle{1, "VID", "D_video_ts"}},
        {"vts_01_0.vob", MenuVobTitle{2, "VTS1", "D_vts_01_0"}},
        {"VTS_12_0.VOB", MenuVobTitle{13, "VTS12", "D_VTS_12_0"}},
        {"VTS_99_0.VOB", MenuVobTitle{100, "VTS99", "D_VTS_99_0"}},
        // A title VOB, a file of the disc that is no VOB, and foreign names.
        {"VTS_01_1.VOB", std::nullopt},
        {"VTS_01_0.IFO", std::nullopt},
        {"VTS_00_0.VOB", std::nullopt},
        {"MENU.VOB", std::nullopt},
        {"VTS_1_0.VOB", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MenuVobTitle> title = TitleOfMenuVob(c.name);
        ASSERT_EQ(title.has_value(), c.title.has_value());
        if (title) {
            EXPECT_EQ(title->index, c.title->index);
            EXPECT_EQ(title->marker, c.title->marker);
            EXPECT_EQ(title->titleFolder, c.title->titleFolder);
        }
    }
}

// The source is the ntsc disc, its whole tree left unchecked.
class TailAlone : public testing::WholeJobTest {
protected:
    void SetUp() override {
        WholeJobTest::SetUp();
        source = CopyDisc("ntsc", dir / "source disc");
        job = Job(source, work);
        job.unchecked = {"chk1", "chk2", "chk3"};
        // A PgcDemux job's image is named Velundra; DVD Decrypter's, after the disc.
        job.decrypter = true;
    }

    // The outside programs a job hands over to, each recording its start.
    void InstallHandOvers() {
        const fs::path frontEnd = dir / "Kolmuvaro";
        fs::create_directories(frontEnd);
        fs::create_symlink(Standin("echoargs.exe"), frontEnd / "kolmuvaro2.exe");
        ASSERT_TRUE(savestring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory",
                               platform::ToolPath(frontEnd.string())));
        fs::create_directories(dir / "ReBuilder");
        fs::create_symlink(Standin("echoargs.exe"), rebuilder);
        fs::copy_file(Standin("DVDRebuilder.ini"), rebuilderIni);
    }

    // What a job refused before any work leaves: nothing started or written, and one box,
    // whose text this is.
    std::string RefusedBeforeAnyWork(const JobOutcome& outcome) const {
        EXPECT_FALSE(outcome.started);
        EXPECT_TRUE(outcome.inputRefused);
        EXPECT_EQ(LastJobOutcome, JobStatus::Refused);
        EXPECT_FALSE(fs::exists(work));
        EXPECT_EQ(view.messages.size(), 1u);
        return view.messages.empty() ? std::string() : view.messages[0].request.text;
    }

    int SectorUpdates() const {
        int n = 0;
        for (const std::string& text : LogTexts()) {
            n += text == " *Updating Sector Information";
        }
        return n;
    }

    fs::path source;
    fs::path work{dir / "work folder"};
    fs::path rebuilder{dir / "ReBuilder" / "DVDRebuilder.exe"};
    fs::path rebuilderIni{dir / "ReBuilder" / "DVDRebuilder.ini"};
    testing::JobFile job;
    testing::ScopedEnv calls{"STANDIN_CALLS", (dir / "calls.txt").string()};
    testing::ScopedEnv out{"STANDIN_OUT", (dir / "args.txt").string()};
};

TEST_F(TailAlone, AJobWithoutAnOutputFolderTouchesNothing) {
    job.unchecked.clear();
    ConfigureJobOptions(job, install);
    ChooseJobInWindow(view, job);
    ChosenOutputPath.clear();
    const auto before = testing::FolderContents(dir.path());
    const std::size_t logLines = view.logLines.size();
    view.enableOrder.clear();

    EXPECT_EQ(StartVelundra(DefaultDriverStages()), JobEnd::NothingToDo);

    EXPECT_EQ(testing::FolderContents(dir.path()), before);
    EXPECT_EQ(view.logLines.size(), logLines);
    EXPECT_TRUE(view.enableOrder.empty()) << "the window is not switched";
    EXPECT_FALSE(JobRunning);
    EXPECT_EQ(DiscVTS().Count(), 0);
}

// A stop (the window's button, or a signal) that comes once the driver has returned, while
// the window's events run at the job's end, finds the job over: it stays complete, and the
// stop is cleared. It once recorded the finished disc as stopped and released its model.
TEST_F(TailAlone, WithNoMenuCheckedTheRestOfTheDiscIsCopiedAndImagedAndTheLogsStay) {
    bool ran = false;
    bool stoppedAfterTheEnd = false;
    view.onEvents = [&] {
        ran = ran || JobRunning;
        if (ran && !JobRunning && !stoppedAfterTheEnd) {
            stoppedAfterTheEnd = true;
            StopFlag = true;
            LoopAbortFlag = true;
        }
    };
    const JobOutcome outcome = Run(job);

    ASSERT_EQ(outcome.end, JobEnd::Completed);
    EXPECT_TRUE(stoppedAfterTheEnd);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(LastJobOutcome, JobStatus::Completed);
    EXPECT_FALSE(StopFlag);
    EXPECT_TRUE(fs::exists(work / "NTSC Test Disc.iso"));
    testing::ExpectSectorsMatchSizes(work / "FULLDVD" / "VIDEO_TS");
    // The logs are still the install folder's (here the test's): no recovery header, and the
    // job's lines in the main log it started with.
    EXPECT_EQ(RecoveryLogText(), "");
    EXPECT_FALSE(fs::exists(work / "Velundra.LOG"));
    EXPECT_FALSE(fs::exists(work / "Velundra_Recovery.LOG"));
    EXPECT_NE(MainLogText().find("RE-AUTHORING COMPLETE"), std::string::npos);
}

// The image was once never judged: a failed genisoimage left the job "complete" with exit
// status 0. It is a failed job now, told as one, with the rebuilt disc kept and named.
TEST_F(TailAlone, AnImageThatCannotBeMadeFailsTheJobAndKeepsTheDisc) {
    testing::ScopedEnv path("PATH", Standin("iso") + ":" + std::getenv("PATH"));
    testing::ScopedEnv iso("STANDIN_ISO", "fail");
    const JobOutcome outcome = Run(job);

    EXPECT_EQ(outcome.end, JobEnd::Aborted);
    EXPECT_EQ(LastJobOutcome, JobStatus::Failed);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.title, "ISO Image Error");
    EXPECT_EQ(view.messages[0].request.text,
              "No ISO image was made: genisoimage failed.\nThe rebuilt disc is kept in " +
                  (work / "VIDEO_TS").string() + ".");
    EXPECT_TRUE(fs::exists(work / "VIDEO_TS" / "VTS_01_1.VOB"));
    EXPECT_FALSE(fs::exists(work / "NTSC Test Disc.iso"));
    EXPECT_EQ(MainLogText().find("RE-AUTHORING COMPLETE"), std::string::npos);
}

// A file of the disc that could not be copied once left a disc that passed for done.
TEST_F(TailAlone, ACopyThatFailsFailsTheJob) {
    fs::create_directories(work / "VIDEO_TS" / "VTS_02_0.IFO.partial" / "in the way");
    const JobOutcome outcome = Run(job);

    EXPECT_EQ(outcome.end, JobEnd::Aborted);
    EXPECT_EQ(LastJobOutcome, JobStatus::Failed);
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string& text = view.messages[0].request.text;
    EXPECT_EQ(text.rfind("The rest of the disc could not be copied into " +
                             (work / "VIDEO_TS").string() + ": VTS_02_0.IFO could not be copied: ",
                         0),
              0u)
        << text;
    EXPECT_FALSE(fs::exists(work / "NTSC Test Disc.iso"));
    EXPECT_EQ(MainLogText().find("RE-AUTHORING COMPLETE"), std::string::npos);
}

// What the job could not keep is named at its end, which says that it was not all kept.
TEST_F(TailAlone, AJobThatLostSomethingNamesItAtItsEnd) {
    ConfigureJobOptions(job, install);
    ChooseJobInWindow(view, job);
    ClearJobOutcome();
    NoteJobLoss("The menu of title set 2 lost its buttons");
    NoteJobLoss("The menu of title set 3 lost its buttons");

    EXPECT_EQ(StartVelundra(DefaultDriverStages()), JobEnd::Completed);
    testing::ExpectRebuiltVobuChainsWhole(job);

    EXPECT_EQ(LastJobOutcome, JobStatus::CompletedWithLosses);
    const std::string log = MainLogText();
    EXPECT_EQ(log.find("|               RE-AUTHORING COMPLETE                |"), std::string::npos);
    EXPECT_NE(log.find("RE-AUTHORING COMPLETE - WITH LOSSES"), std::string::npos) << log;
    EXPECT_NE(log.find("- The menu of title set 3 lost its buttons"), std::string::npos) << log;
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back().request.text,
              "The disc was rebuilt, but not everything of the source could be kept:\n"
              "- The menu of title set 2 lost its buttons\n"
              "- The menu of title set 3 lost its buttons");
}

// A job whose source is broken is refused before it writes anything, the file named.
TEST_F(TailAlone, ABrokenSourceIsRefusedBeforeAnyWork) {
    fs::remove(source / "VTS_01_1.VOB");
    const std::string text = RefusedBeforeAnyWork(Run(job));
    EXPECT_NE(text.find("VTS_01_1.VOB is missing"), std::string::npos) << text;
}

// On copy mode 2 the rebuilt menus go back into the source at the job's end. A source on a
// read-only mount, as a disc or a mounted image is, once went through the whole job and
// ended complete with the source unchanged: it is refused before any work, named with why.
TEST_F(TailAlone, ASourceTheRebuiltMenusCannotGoBackIntoIsRefusedBeforeAnyWork) {
    const testing::ReadOnlyBind readOnly(source, dir / "mount.log");
    if (!readOnly.Problem().empty()) {
        GTEST_SKIP() << readOnly.Problem();
    }
    job.unchecked.clear();
    job.options = {{"Reverse", 1}, {"SourceCopy", 0}, {"NoCopy", 0}};
    const std::string text = RefusedBeforeAnyWork(Run(job));
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages[0].request.title, "Source Disc Error");
    EXPECT_EQ(text.rfind("The source folder " + source.string() +
                             " cannot be written: Read-only file system.",
                         0),
              0u)
        << text;
}

// Only title set 1's menus rebuilt: the video manager's IFO and BUP are written back too when
// its size moves the title starts behind it, and whatever the write-back would copy through
// (a file of the user's named as its copy's temporary file) is the user's. Each was once
// found only at the job's end, after all its work.
TEST_F(TailAlone, EveryFileTheWriteBackMayReplaceIsCheckedBeforeAnyWork) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"the video manager's BUP cannot be replaced",
         [&] {
             fs::remove(source / "VIDEO_TS.BUP");
             fs::create_directory(source / "VIDEO_TS.BUP");
         },
         "The source disc's " + (source / "VIDEO_TS.BUP").string() +
             " cannot be replaced: it is a folder"},
        {"a file of the user's beside the menu VOB",
         [&] { std::ofstream(source / "VTS_01_0.VOB.partial") << "the user's"; },
         "The source folder holds " + (source / "VTS_01_0.VOB.partial").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(source);
        CopyDisc("ntsc", source.parent_path());
        c.change();
        view.messages.clear();
        job.unchecked = {"chk1", "chk3"};
        job.options = {{"Reverse", 1}, {"SourceCopy", 0}, {"NoCopy", 0}};
        const std::string text = RefusedBeforeAnyWork(Run(job));
        EXPECT_EQ(text.rfind(c.named, 0), 0u) << text;
    }
    EXPECT_EQ(testing::ReadFile(source / "VTS_01_0.VOB.partial"), "the user's");
}

// Programs a killed job left running in its working folder would write beside the next
// job there: they end before it starts anything, and a job that ends leaves no record.
TEST_F(TailAlone, ProgramsAnEarlierJobLeftRunningEndFirst) {
    testing::ScopedEnv pids("STANDIN_PIDS", (dir / "pids.txt").string());
    testing::OutsideProcess left({"/usr/bin/setsid", Standin("sleeper.exe"), "deaf", "tree"});
    ASSERT_TRUE(WaitUntil([&] { return testing::ReadPids(dir / "pids.txt").size() == 2; }));
    fs::create_directories(work);
    platform::RecordStartedProgram(work / "Velundra_Programs.txt", left.pid(), "Encoder.exe");

    ASSERT_EQ(Run(job).end, JobEnd::Completed);

    EXPECT_TRUE(testing::AllEndWithin(testing::ReadPids(dir / "pids.txt"), std::chrono::seconds(2)));
    EXPECT_FALSE(fs::exists(work / "Velundra_Programs.txt"));
}

// A stop while the tail copies the disc's files, in its own copy or in the image step's,
// leaves the job there: no image of a partial disc, no clean-up, not taken for complete.
TEST_F(TailAlone, AStopDuringTheTailsCopiesLeavesTheJob) {
    for (const std::int16_t noCopy : {0, 1}) {
        SCOPED_TRACE(noCopy == 0 ? "the tail's copy" : "the image step's copy");
        fs::remove_all(work);
        StopFlag = false;
        job.options = {{"NoCopy", noCopy}};
        view.onEvents = [&] {
            if (fs::exists(work / "VIDEO_TS" / "VIDEO_TS.IFO")) {
                StopFlag = true;
            }
        };
        const JobOutcome outcome = Run(job);
        view.onEvents = nullptr;

        EXPECT_EQ(outcome.end, JobEnd::Left);
        EXPECT_FALSE(fs::exists(work / "VIDEO_TS" / "VTS_01_1.VOB"));
        EXPECT_FALSE(fs::exists(work / "NTSC Test Disc.iso"));
        EXPECT_FALSE(fs::exists(work / "FULLDVD"));
        EXPECT_EQ(MainLogText().find("RE-AUTHORING COMPLETE"), std::string::npos);
        if (AppSettings.Count() == 0) {
            AppSettings.Add();
            RunState.Add();
            Options().Default_Enable_Log = 1;
        }
    }
}

// Which of the sector update, the image, the front end and DVD ReBuilder the tail runs,
// and whether the program then closes, by the authoring, copy, ReBuilder, Scenaid and
// image options.
TEST_F(TailAlone, TheOptionsChooseTheSectorUpdateTheImageAndTheHandOver) {
    InstallHandOvers();
    struct Case {
        const char* what;
        std::int16_t muxman, compile, sourceCopy, reverse, rebuilderOn, scenaid, iso;
        int sectors;
        bool image, frontEnd, rebuilderStarted, closes;
    };
    const std::vector<Case> cases = {
        // what                     mux cmp cpy rev reb scn iso  sect image front  rebld  close
        {"authored, image",           0, 3, 0, 0, 0, 0, 1, 1, true, false, false, false},
        {"no authoring",              0, 0, 0, 0, 0, 0, 1, 0, false, false, false, false},
        {"no image: the front end",   0, 3, 0, 0, 0, 0, 0, 0, false, true, false, false},
        {"copied, no image",          0, 1, 1, 0, 0, 0, 0, 1, false, true, false, false},
        {"Muxman, image",             1, 0, 0, 0, 0, 0, 1, 1, true, false, false, false},
        {"ReBuilder, copied, image",  0, 3, 1, 0, 1, 0, 1, 1, true, false, false, false},
        {"ReBuilder, copied",         0, 3, 1, 0, 1, 0, 0, 1, false, false, true, true},
        // Reverse: the sector update is the write-back's, which has nothing to write here
        // (the tail alone rebuilt no title set): the source is not touched.
        {"ReBuilder, reverse",        0, 3, 0, 1, 1, 0, 1, 0, false, false, true, true},
        {"reverse: never an image",   0, 3, 0, 1, 0, 0, 1, 0, false, true, false, false},
        {"ReBuilder alone",           0, 3, 0, 0, 1, 0, 1, 0, false, false, false, true},
        {"Scenaid",                   0, 3, 1, 0, 0, 1, 1, 0, false, false, false, true},
    };
    std::size_t started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        view.logLines.clear();
        fs::copy_file(Standin("DVDRebuilder.ini"), rebuilderIni,
                      fs::copy_options::overwrite_existing);
        job.options = {{"Muxman", c.muxman},        {"Sce_Compile_Option", c.compile},
                       {"SourceCopy", c.sourceCopy}, {"Reverse", c.reverse},
                       {"EnableReBuilder", c.rebuilderOn}, {"ScenaidMode", c.scenaid},
                       {"MakeISO", c.iso},           {"Default_Kolmu", 1}};
        Options().RebuilderPath = rebuilder.string();

        const JobOutcome outcome = Run(job);

        ASSERT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_EQ(SectorUpdates(), c.sectors);
        EXPECT_EQ(fs::exists(work / "NTSC Test Disc.iso"), c.image);
        const std::vector<std::string> texts = LogTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Executing Kolmuvaro!"), c.frontEnd);
        const std::string ini = testing::ReadFile(rebuilderIni);
        EXPECT_EQ(ini != testing::ReadFile(Standin("DVDRebuilder.ini")), c.rebuilderStarted);
        if (c.rebuilderStarted) {
            // On the reverse road the rebuilt disc is the source folder itself.
            const std::string rebuilt = c.reverse ? source.string() : (work / "VIDEO_TS").string();
            EXPECT_NE(ini.find("Source=" + platform::ToolPath(rebuilt) + "\\"), std::string::npos)
                << ini;
        }
        EXPECT_EQ(outcome.programEnds, c.closes);
        EXPECT_EQ(view.windowsUnloaded > 0, c.closes);
        view.windowsUnloaded = 0;
        ShutdownFlag = false;
        started += c.frontEnd + c.rebuilderStarted;
        // The programs handed over to are started and left: each is in the launcher's list.
        EXPECT_TRUE(WaitUntil([&] { return ReadLines(dir / "calls.txt").size() == started; }));
        if (AppSettings.Count() == 0) {
            // The end of the program released the options: the next case starts anew.
            AppSettings.Add();
            RunState.Add();
            Options().Default_Enable_Log = 1;
        }
    }
}

}  // namespace
}  // namespace velundra
