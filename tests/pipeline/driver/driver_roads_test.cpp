// The run driver's roads after the title loop, each on a job of the ntsc disc's title set 2
// alone (its menu is one VOB id of wide moving video without audio), every outside program
// a stand-in: the encoding checks and their fall-back or abort, the Muxman road
// with a stand-in for the Muxman stage (a stop and an error in its retry among them), the
// Scenarist road's failures and its success, and how the tail ends.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "job/job_services.h"
#include "job/recovery_log.h"
#include "pipeline/driver/whole_job_support.h"
#include "pipeline/recovery_offers.h"
#include "scenarist/script_run_values.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using platform::MessageAnswer;
using testing::FolderContents;
using testing::ReadLines;
using testing::TestDisc;

class DriverRoads : public testing::WholeJobTest {
protected:
    void SetUp() override {
        WholeJobTest::SetUp();
        source = CopyDisc("ntsc", dir / "source disc");
        job = Job(source, work);
        job.unchecked = {"chk1", "chk2"};
    }

    // An old recovery log and the step chosen from it.
    struct Resume {
        RecoveryLogRead log;
        RecoveryOffer chosen;
    };

    // The job as the main window starts it, or as the recovery dialog resumes it.
    JobOutcome RunWith(const DriverStages& stages, const std::optional<Resume>& resume = {}) {
        ConfigureJobOptions(job, install);
        if (before) {
            before();
        }
        if (!resume) {
            ChooseJobInWindow(view, job);
        } else {
            testing::ResumeInWindow(view, job, resume->log, resume->chosen);
        }
        const JobOutcome outcome =
            RunJob(resume ? JobStarter::Recovery : JobStarter::MainWindow, stages);
        if (outcome.end == JobEnd::Completed) {
            testing::ExpectRebuiltVobuChainsWhole(job);
        }
        return outcome;
    }

    // The lines of the job's main log (in its working folder) that begin with one of the
    // starts.
    std::vector<std::string> JobLog(const std::vector<std::string>& starts) const {
        std::vector<std::string> found;
        for (std::string line : ReadLines(work / "Velundra.LOG")) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            for (const std::string& start : starts) {
                if (line.starts_with(start)) {
                    found.push_back(line);
                    break;
                }
            }
        }
        return found;
    }

    bool Ran(const std::string& program) const {
        const std::vector<std::string> programs = Launched();
        return std::find(programs.begin(), programs.end(), program) != programs.end();
    }

    // What the main window's stop button does once the user has confirmed.
    static void PressStop() {
        StopProcess();
        StopFlag = true;
        WLOG("Job Stopped");
        ChosenOutputPath.clear();
        JobRunning = false;
        LoopAbortFlag = true;
    }

    fs::path source;
    fs::path work{dir / "work folder"};
    testing::JobFile job;
    std::function<void()> before;  // after the options are set, before the window is
};

TEST_F(DriverRoads, EncodingIsCheckedUpToFourTimesThenFallsBackOrAborts) {
    struct Case {
        const char* what;
        int failures;  // encodes of the menu that come back empty: 4 is every one
        std::int16_t conversion;
        std::vector<std::string> lines;
        JobEnd end;
    };
    const std::string retry2 = "RETRY ENCODING 2ND RUN";
    const std::string retry3 = "RETRY ENCODING 3RD RUN";
    const std::string retry4 = "RETRY ENCODING 4TH RUN";
    const std::vector<Case> cases = {
        {"at once", 0, 0, {"ENCODING APPEARS SUCCESSFUL AT FIRST ATTEMPT"}, JobEnd::NoAuthoring},
        {"once repaired",
         1,
         0,
         {retry2, "ENCODING APPEARS SUCCESSFUL AT 2ND ATTEMPT"},
         JobEnd::NoAuthoring},
        {"at the last check",
         3,
         0,
         {retry2, retry3, retry4, "ENCODING APPEARS SUCCESSFUL AT 4TH ATTEMPT"},
         JobEnd::NoAuthoring},
        {"never: the source stands in",
         4,
         0,
         {retry2, retry3, retry4, "ENCODING HAS FAILED AFTER 4 ATTEMPTS - USING ORIGINALS"},
         JobEnd::NoAuthoring},
        {"never, in a format conversion",
         4,
         1,
         {retry2, retry3, retry4,
          "ENCODING HAS FAILED AFTER 4 ATTEMPTS - ABORTING DUE TO FORMAT CONVERSION"},
         JobEnd::Aborted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        view.messages.clear();
        const std::string output = c.conversion ? "001.Conversion.mpv" : "001.mpv";
        std::ofstream skips(dir / "skip once.txt", std::ios::trunc);
        for (int k = 0; k < std::min(c.failures, 3); ++k) {
            skips << output << "\n";
        }
        skips.close();
        testing::ScopedEnv once{"STANDIN_ENCODE_SKIP_ONCE", (dir / "skip once.txt").string()};
        testing::ScopedEnv always{"STANDIN_ENCODE_SKIP", c.failures == 4 ? output : ""};
        job.options["Conversion"] = c.conversion;
        before = [] { velundra::Run().NoAuthor = true; };

        const JobOutcome outcome = RunWith(DefaultDriverStages());

        EXPECT_EQ(outcome.end, c.end) << testing::JobEndName(outcome.end) << Story(work);
        EXPECT_EQ(JobLog({"ENCODING ", "RETRY ENCODING"}), c.lines);
        const bool aborted = c.end == JobEnd::Aborted;
        ASSERT_EQ(view.messages.size(), aborted ? 1u : 0u);
        if (aborted) {
            EXPECT_EQ(view.messages[0].request.text,
                      "SOMETHING WENT WRONG WITH CCE ENCODING - ABORTING");
        } else {
            // The job ends after the encoding and its tag, asking the program to close.
            EXPECT_EQ(Lines(testing::ReadFile(work / "Velundra_Recovery.LOG")).back(),
                      "MPV ENCODED");
            EXPECT_TRUE(fs::exists(work / "D_VTS_02_0" / "NEW_M2V" / "001.m2v"));
            EXPECT_FALSE(Ran("Automate_Scenarist.exe"));
        }
        EXPECT_TRUE(outcome.programEnds);
        if (AppSettings.Count() == 0) {
            AppSettings.Add();
            RunState.Add();
            Options().Default_Enable_Log = 1;
            ShutdownFlag = false;
        }
    }
}

// The Muxman stage as a stand-in: it answers as scripted, noting SingleMXP at each call;
// a whole-disc project that succeeds leaves the authored disc where Muxman leaves it.
struct MuxmanRun {
    std::vector<bool> failures;  // the answer of each call in turn
    std::vector<std::int16_t> singleMxp;
    std::function<void()> during;  // what else happens during a call, the second unless told
    std::size_t duringCall{1};

    DriverStages Stages(const fs::path& work) {
        DriverStages stages = DefaultDriverStages();
        stages.generateMuxmanLayout = [this, work] {
            const std::size_t call = singleMxp.size();
            singleMxp.push_back(Options().SingleMXP);
            if (call == duringCall && during) {
                during();
            }
            const bool failed = call < failures.size() && failures[call];
            if (!failed && Options().SingleMXP == 1) {
                // One project for the whole disc: one batch of every title set.
                ScriptBatches = {{1, static_cast<std::int16_t>(DiscVTS().Count())}};
                LastScriptBatch = 0;
                fs::create_directories(work / "Batch_1" / "0");
                fs::copy(TestDisc("authored").VideoTs(), work / "Batch_1" / "0" / "VIDEO_TS");
            }
            return failed;
        };
        return stages;
    }
};

TEST_F(DriverRoads, TheMuxmanRoadRetriesAWholeDiscProjectOnlyWhenAskedAndKeepsSingleMxp) {
    enum class During { Nothing, Stop, Error, StopInFirst };
    struct Case {
        const char* what;
        std::int16_t singleMxp;
        std::vector<bool> failures;
        std::vector<MessageAnswer> answers;
        During during;                    // what else happens in the retry
        std::vector<std::int16_t> calls;  // SingleMXP at each call of the stage
        std::string line;                 // the main log's Muxman error
        JobEnd end;
        bool ifosUpdated;
    };
    const std::vector<Case> cases = {
        {"whole disc", 1, {false}, {}, During::Nothing, {1}, "", JobEnd::Completed, true},
        {"single projects", 0, {false}, {}, During::Nothing, {0}, "", JobEnd::Completed, false},
        {"single projects fail", 0, {true}, {}, During::Nothing, {0},
         "MUXMAN ERROR - SINGLE SCRIPTS FAILED", JobEnd::Aborted, false},
        {"whole disc fails, no retry", 1, {true}, {MessageAnswer::No}, During::Nothing, {1},
         "MUXMAN ERROR - FULL SCRIPT FAILED - NO RETRY - ABORTING", JobEnd::Aborted, false},
        {"retry succeeds", 1, {true, false}, {MessageAnswer::Yes}, During::Nothing, {1, 0}, "",
         JobEnd::Completed, false},
        {"retry fails too", 1, {true, true}, {MessageAnswer::Yes}, During::Nothing, {1, 0},
         "MUXMAN ERROR - RETRIED WITH SINGLE SCRIPTS ALSO", JobEnd::Aborted, false},
        {"stopped in the retry", 1, {true, false}, {MessageAnswer::Yes}, During::Stop, {1, 0}, "",
         JobEnd::Left, false},
        // Muxman ended by the stop has not failed: no error line, no abort, no retry asked.
        {"stopped in single projects", 0, {true}, {}, During::StopInFirst, {0}, "", JobEnd::Left,
         false},
        {"stopped in the whole disc's project", 1, {true}, {}, During::StopInFirst, {1}, "",
         JobEnd::Left, false},
        {"the retry ends the program", 1, {true, false}, {MessageAnswer::Yes}, During::Error,
         {1, 0}, "", JobEnd::ProgramEnded, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        view.messages.clear();
        view.errors.clear();
        view.answers = c.answers;
        job.options["Muxman"] = 1;
        job.options["SingleMXP"] = c.singleMxp;
        // The options are saved when the program ends, where the test reads them back.
        before = [] { Options().Default_Save_Settings = 2; };
        MuxmanRun muxman{c.failures, {}, {}};
        if (c.during == During::Stop || c.during == During::StopInFirst) {
            muxman.during = [] { PressStop(); };
            muxman.duringCall = c.during == During::Stop ? 1 : 0;
        } else if (c.during == During::Error) {
            muxman.during = [] { throw VError(5, "Invalid procedure call"); };
        }

        const JobOutcome outcome = RunWith(muxman.Stages(work));

        EXPECT_EQ(outcome.end, c.end) << testing::JobEndName(outcome.end) << Story(work);
        EXPECT_EQ(muxman.singleMxp, c.calls);
        EXPECT_EQ(JobLog({"MUXMAN ERROR"}),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        int questions = 0;
        for (const auto& shown : view.messages) {
            if (shown.request.title == "Muxman Compile Error") {
                ++questions;
                EXPECT_EQ(shown.request.text,
                          "FULL script seems to have failed - retry using multiple scripts?");
                EXPECT_EQ(shown.request.buttons, platform::MessageButtons::YesNo);
            }
        }
        EXPECT_EQ(questions, static_cast<int>(c.answers.size()));
        if (c.end == JobEnd::Left) {
            EXPECT_EQ(JobLog({"SOMETHING WENT WRONG"}), std::vector<std::string>{});
            EXPECT_EQ(ProgramExitStatus(), 3);
        }
        EXPECT_EQ(!JobLog({"New IFO location:"}).empty(), c.ifosUpdated);
        if (c.end == JobEnd::Completed) {
            EXPECT_TRUE(fs::exists(work / "Velundra.iso"));
            testing::ExpectSectorsMatchSizes(work / "FULLDVD" / "VIDEO_TS");
        }
        // The window after the job: a finished job's bar full, a stopped one's back to
        // nothing, neither left at the share of the last stage that moved it.
        if (c.end == JobEnd::Completed || c.end == JobEnd::Left) {
            const bool finished = c.end == JobEnd::Completed;
            const auto& job = view.progress[platform::ProgressBarId::Job];
            EXPECT_EQ(job.value, finished ? job.max : job.min);
            EXPECT_EQ(view.Text(platform::ViewText::Status), finished ? "Finished" : "Waiting.....");
        }
        // The user's choice of one project for the whole disc is what it was, whatever the
        // retry came to: in the options, or as saved when the program ended.
        const std::int16_t singleMxp =
            AppSettings.Count() > 0
                ? Options().SingleMXP
                : static_cast<std::int16_t>(
                      getdword(HKEY_CURRENT_USER, "software\\Velundra\\settings", "SingleMXP"));
        EXPECT_EQ(singleMxp, c.singleMxp);
        if (AppSettings.Count() == 0) {
            AppSettings.Add();
            RunState.Add();
            Options().Default_Enable_Log = 1;
            ShutdownFlag = false;
        }
        StopFlag = false;
    }
}

TEST_F(DriverRoads, EveryFailedScenaristAuthoringAbortsTheJob) {
    struct Case {
        const char* what;
        std::int16_t mode;
        std::vector<std::pair<const char*, const char*>> environment;
        bool unmark;       // no title set is left to author
        bool userFailure;  // the user reports a failed manual authoring
        bool staleDisc;    // an earlier job's authored disc lies in the batch folder
        bool ifoMissing;   // the authoring leaves a disc without the title set's IFO
        std::string line;
        bool automationRan;
    };
    const std::vector<Case> cases = {
        {"no script", 3, {}, true, false, false, false,
         "NO SCENARIST SCRIPT WRITTEN - NO TITLE SET TO AUTHOR - ABORTING", false},
        {"the automation reports an error", 3, {{"STANDIN_AUTHOR_FAIL", "1"}}, false, false, false,
         false, "SCENARIST ERROR - ABORTING", true},
        {"the automation is killed without a report", 3, {{"STANDIN_AUTHOR_KILLED", "1"}}, false,
         false, true, false, "SCENARIST ERROR - ABORTING", true},
        {"the user reports a failed manual authoring", 4, {}, false, true, false, false,
         "SCENARIST ERROR - ABORTING", false},
        {"an authored IFO is missing", 3, {}, false, false, false, true,
         "SCENARIST ERROR - AN AUTHORED IFO IS MISSING - ABORTING", true},
    };
    const fs::path partial = dir / "authored without VTS_02_0.IFO";
    fs::create_directories(partial);
    fs::copy(TestDisc("authored").VideoTs(), partial / "VIDEO_TS");
    fs::remove(partial / "VIDEO_TS" / "VTS_02_0.IFO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        fs::remove(dir / "launched.txt");
        view.messages.clear();
        std::vector<std::unique_ptr<testing::ScopedEnv>> environment;
        for (const auto& [name, value] : c.environment) {
            environment.push_back(std::make_unique<testing::ScopedEnv>(name, value));
        }
        if (c.ifoMissing) {
            environment.push_back(
                std::make_unique<testing::ScopedEnv>("STANDIN_AUTHORED_DISC", partial.string()));
        }
        if (c.staleDisc) {
            fs::create_directories(work / "Batch_1" / "0");
            fs::copy(TestDisc("authored").VideoTs(), work / "Batch_1" / "0" / "VIDEO_TS");
        }
        job.options["Sce_Compile_Option"] = c.mode;
        view.onPause = [&] { velundra::Run().ScriptFailure = c.userFailure; };
        DriverStages stages = DefaultDriverStages();
        if (c.unmark) {
            stages.processSst = [](std::int16_t, std::int16_t) {
                DiscVTS().Item(CurrentTitleSetIndex).Authored = false;
                return false;
            };
        }

        const JobOutcome outcome = RunWith(stages);

        EXPECT_EQ(outcome.end, JobEnd::Aborted) << testing::JobEndName(outcome.end);
        EXPECT_TRUE(outcome.programEnds);
        EXPECT_EQ(JobLog({"SCENARIST ERROR", "NO SCENARIST SCRIPT"}),
                  std::vector<std::string>{c.line});
        EXPECT_EQ(Ran("Automate_Scenarist.exe"), c.automationRan);
        ASSERT_FALSE(view.messages.empty());
        EXPECT_EQ(view.messages.back().request.text, "SOMETHING WENT WRONG - ABORTING");
        EXPECT_FALSE(fs::exists(work / "VIDEO_TS" / "VTS_02_0.IFO")) << "no IFO was corrected";
        EXPECT_FALSE(fs::exists(work / "FULLDVD"));
        if (AppSettings.Count() == 0) {
            AppSettings.Add();
            RunState.Add();
            Options().Default_Enable_Log = 1;
            ShutdownFlag = false;
        }
    }
}

TEST_F(DriverRoads, AScenaristAuthoringThatSucceedsCorrectsTheIfosAndUpdatesTheirSectors) {
    job.options["MakeISO"] = 0;
    job.options["SourceCopy"] = 1;
    const JobOutcome outcome = RunWith(DefaultDriverStages());
    ASSERT_EQ(outcome.end, JobEnd::Completed) << testing::JobEndName(outcome.end);
    EXPECT_EQ(JobLog({"New IFO location:"}).size(), 1u);
    testing::ExpectSectorsMatchSizes(work / "VIDEO_TS");
    const testing::DiscRead read = testing::ReadWithDvdread(work / "VIDEO_TS", dir / "read.txt");
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_EQ(read.warnings, "");
}

// The tail of a finished authoring: the window is put back to idle only once the image,
// the hand-over and the clean-up are done (a new job must not start while this one still
// writes its working folder); a stop pressed during the copy of the remaining files leaves
// before the sector update and the image (an incomplete folder passed on as the disc); and
// a sector update that refuses the rebuilt folder aborts rather than image or hand over a
// disc whose IFOs do not match its files.
TEST_F(DriverRoads, TheTailEndsBusyUntilItsLastStepAndStopsOrAbortsBeforeADiscIsPassedOn) {
    struct Case {
        const char* what;
        bool stopDuringCopy;
        bool foreignFile;
        JobEnd end;
    };
    const std::vector<Case> cases = {
        {"image made", false, false, JobEnd::Completed},
        {"stop during the copy", true, false, JobEnd::Left},
        {"a foreign file in the rebuilt folder", false, true, JobEnd::Aborted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        view.messages.clear();
        view.logLines.clear();
        job.options["SourceCopy"] = 1;
        job.options["MakeISO"] = 1;
        bool copying = false;
        view.onEvents = [&] {
            const std::vector<std::string> texts = LogTexts();
            if (copying || std::find(texts.begin(), texts.end(), "Copying Unprocessed Files") ==
                               texts.end()) {
                return;
            }
            copying = true;
            if (c.stopDuringCopy) {
                PressStop();
            }
            if (c.foreignFile) {
                fs::create_directories(work / "VIDEO_TS");
                std::ofstream(work / "VIDEO_TS" / "desktop.ini") << "[.ShellClassInfo]\r\n";
            }
        };
        std::string captionAtImage;
        bool runningAtImage = false;
        view.onMessage = [&](const platform::MessageRequest& request) {
            if (request.title == "DVD Target Reached") {
                captionAtImage = view.Text(platform::ViewText::Finished);
                runningAtImage = JobRunning;
            }
        };

        const JobOutcome outcome = RunWith(DefaultDriverStages());
        view.onEvents = nullptr;
        view.onMessage = nullptr;

        ASSERT_TRUE(copying);
        EXPECT_EQ(outcome.end, c.end) << testing::JobEndName(outcome.end) << Story(work);
        const std::vector<std::string> texts = LogTexts();
        const bool sectorsUpdated =
            std::find(texts.begin(), texts.end(), " *Updating Sector Information") != texts.end();
        EXPECT_EQ(sectorsUpdated, !c.stopDuringCopy);
        // A PgcDemux job's image takes the program's name.
        const bool imaged = fs::exists(work / "Velundra.iso");
        EXPECT_EQ(imaged, c.end == JobEnd::Completed);
        if (imaged) {
            EXPECT_EQ(captionAtImage, "Stop") << "the window went idle before the image";
            EXPECT_TRUE(runningAtImage);
            testing::ExpectSectorsMatchSizes(work / "FULLDVD" / "VIDEO_TS");
        }
        if (c.foreignFile) {
            EXPECT_EQ(JobLog({"SECTOR UPDATE FAILED"}),
                      std::vector<std::string>{"SECTOR UPDATE FAILED - ABORTING"});
            ASSERT_FALSE(view.messages.empty());
            EXPECT_EQ(view.messages.back().request.text, "SOMETHING WENT WRONG - ABORTING");
        }
        // However the job ended, its starter leaves the window idle.
        EXPECT_EQ(view.Text(platform::ViewText::Finished), "GoodBye");
        EXPECT_FALSE(JobRunning);
        if (AppSettings.Count() == 0) {
            AppSettings.Add();
            RunState.Add();
            Options().Default_Enable_Log = 1;
            ShutdownFlag = false;
        }
    }
}

// A job that authors nothing itself (the user authors by hand with Scenarist.bat) but is
// handed to DVD ReBuilder repairs the IFOs of the disc the user authored: once the folder
// is the whole disc, their sectors are brought up to date as well.
TEST_F(DriverRoads, IfosCorrectedOnTheRoadThatAuthorsNothingGetTheirSectors) {
    job.options["Sce_Compile_Option"] = 0;
    job.options["EnableReBuilder"] = 1;
    job.options["SourceCopy"] = 1;
    fs::create_directories(work / "Batch_1" / "0");
    fs::copy(TestDisc("authored").VideoTs(), work / "Batch_1" / "0" / "VIDEO_TS");

    const JobOutcome outcome = RunWith(DefaultDriverStages());

    ASSERT_EQ(outcome.end, JobEnd::Completed) << testing::JobEndName(outcome.end);
    EXPECT_EQ(JobLog({"New IFO location:"}).size(), 1u);
    EXPECT_FALSE(Ran("Automate_Scenarist.exe"));
    testing::ExpectSectorsMatchSizes(work / "VIDEO_TS");
}

// The stop button pressed while an outside program of the job runs: the job leaves at its
// next stop test and starts nothing more, the job's starter puts the window back to idle,
// releases the model and clears the stop; a restart after the last step the recovery log
// offers ends with the disc an uninterrupted job makes. Here the job takes title sets 1
// and 2.
TEST_F(DriverRoads, AStoppedJobLeavesAtItsNextStopTestAndItsRestartEndsAsIfNeverStopped) {
    job.unchecked = {"chk1"};
    const fs::path reference = dir / "uninterrupted";
    testing::JobFile whole = job;
    whole.output = reference.string();
    std::swap(job, whole);
    ASSERT_EQ(RunWith(DefaultDriverStages()).end, JobEnd::Completed);
    std::swap(job, whole);
    const auto expected = FolderContents(reference / "FULLDVD");

    using Programs = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<bool(const Programs&)> now;  // stop once the started programs say so
        std::string last;                           // the last program the job started
    };
    const std::vector<Case> cases = {
        {"while the encoder runs",
         [](const Programs& p) { return std::find(p.begin(), p.end(), "EclCCE.exe") != p.end(); },
         "EclCCE.exe"},
        {"while title set 2 is demuxed",
         [](const Programs& p) {
             const auto tested = std::find(p.begin(), p.end(), "vobtest.exe");
             return tested != p.end() && std::find(tested, p.end(), "PgcDemux.exe") != p.end();
         },
         "PgcDemux.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        fs::remove(dir / "launched.txt");
        bool pressed = false;
        view.onEvents = [&] {
            if (!pressed && c.now(Launched())) {
                pressed = true;
                PressStop();
            }
        };

        const JobOutcome stopped = RunWith(DefaultDriverStages());
        view.onEvents = nullptr;

        ASSERT_TRUE(pressed) << ::testing::PrintToString(Launched());
        EXPECT_EQ(stopped.end, JobEnd::Left) << testing::JobEndName(stopped.end);
        EXPECT_TRUE(stopped.stopped);
        EXPECT_FALSE(stopped.programEnds);
        EXPECT_EQ(Launched().back(), c.last) << "nothing was started after the stop";
        EXPECT_FALSE(StopFlag);
        EXPECT_FALSE(JobRunning);
        EXPECT_EQ(view.Text(platform::ViewText::Finished), "GoodBye");
        EXPECT_TRUE(view.Enabled(platform::ViewControl::Go));
        EXPECT_EQ(DiscVTS().Count(), 0);
        EXPECT_FALSE(fs::exists(work / "FULLDVD"));

        const RecoveryLogRead log =
            RecoveryOffers(testing::ReadFile(work / "Velundra_Recovery.LOG"));
        ASSERT_FALSE(log.offers.empty());
        const JobOutcome restarted =
            RunWith(DefaultDriverStages(), Resume{log, log.offers.back()});
        ASSERT_EQ(restarted.end, JobEnd::Completed) << Story(work);
        testing::ExpectSameFiles(FolderContents(work / "FULLDVD"), expected);
    }
}

// A job stopped on one disc (a restart that skipped its first title set's demux), then a
// job on another disc with another encoder: the second reads its own disc, skips nothing,
// encodes with its own encoder and counts what is left to copy from its own source.
TEST_F(DriverRoads, NothingOfAStoppedJobReachesTheNextOne) {
    bool pressed = false;
    view.onEvents = [&] {
        const std::vector<std::string> programs = Launched();
        if (!pressed && std::find(programs.begin(), programs.end(), "vobtest.exe") !=
                            programs.end()) {
            pressed = true;
            PressStop();
        }
    };
    // The log of a job on this disc that was interrupted after title set 2's demux.
    const RecoveryLogRead old = RecoveryOffers(
        "#LANGUAGE: English\r\n#ROOT FOLDER: " + work.string() +
        "\r\n#VOLUME NAME: NTSC Test Disc\r\n#SCENARIST\r\n#FOLDER: " + source.string() +
        "\r\n#VTS_02_0.VOB\r\n-----\r\nVTS2\r\nDEMUXED VOB ID\r\n");
    ASSERT_EQ(old.offers.size(), 1u);
    const JobOutcome first = RunWith(DefaultDriverStages(), Resume{old, old.offers.back()});
    ASSERT_EQ(first.end, JobEnd::Left) << testing::JobEndName(first.end) << Story(work);
    ASSERT_TRUE(pressed);
    view.onEvents = nullptr;
    EXPECT_FALSE(velundra::Run().Recover) << "the restart was armed for the stopped job only";
    fs::remove(dir / "launched.txt");

    const fs::path other = CopyDisc("menus_ntsc", dir / "other disc");
    const fs::path otherWork = dir / "other work";
    job = Job(other, otherWork);
    job.discName = "MENUS";
    job.unchecked = {"chk2", "chk3", "chk4"};
    before = [] {
        Options().UseCCE = 0;
        Options().UseQuenc = 1;
        Options().QuencPath = testing::Standin("QuEnc.exe");
    };
    work = otherWork;
    const JobOutcome outcome = RunWith(DefaultDriverStages());

    ASSERT_EQ(outcome.end, JobEnd::Completed) << testing::JobEndName(outcome.end);
    EXPECT_FALSE(velundra::Run().Recover);
    const std::vector<std::string> programs = Launched();
    EXPECT_GT(std::count(programs.begin(), programs.end(), "PgcDemux.exe"), 0)
        << "the demux the stopped restart skipped is not skipped here";
    EXPECT_GT(std::count(programs.begin(), programs.end(), "QuEnc.exe"), 0);
    EXPECT_EQ(std::count(programs.begin(), programs.end(), "EclCCE.exe"), 0);
    const std::vector<std::string> log = Lines(testing::ReadFile(otherWork / "Velundra_Recovery.LOG"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "#FOLDER: " + other.string()), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DEMUXED VOB ID"), 1);
    // What is left to copy: the other source's IFOs (twice, for their backups) and VOBs,
    // less the menu files of the title set the job took.
    std::int64_t left = 0;
    for (const auto& e : fs::directory_iterator(other)) {
        const std::int64_t size = static_cast<std::int64_t>(e.file_size());
        const std::string extension = e.path().extension().string();
        left += extension == ".IFO" ? 2 * size : extension == ".VOB" ? size : 0;
    }
    for (const char* taken : {"VIDEO_TS.VOB", "VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        left -= static_cast<std::int64_t>(fs::file_size(other / taken));
    }
    EXPECT_EQ(velundra::Run().RemainingFiles, Currency::FromInteger(left));
    testing::ExpectSectorsMatchSizes(otherWork / "FULLDVD" / "VIDEO_TS");
}


}  // namespace
}  // namespace velundra
