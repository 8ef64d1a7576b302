/*
 * Tests ui::JobControl, the window's job side, against the global flags ShutdownFlag, JobRunning,
 * StopFlag and LoopAbortFlag, which SetUp and TearDown both reset because every JobControl reads
 * and writes them. The fixture's runJob hook resets the job state, runs the sleeper through
 * ShellAndWait and reports the job as left, turning a raised StopFlag into outcome.stopped.
 * OnceToolRuns hangs an action on view.onEvents, which runs during that wait, so stop, close and
 * nested start calls happen while the driver is still inside its wait. After Go or Start returns,
 * the tests check the questions asked, the window's idle state and that no sleeper survives.
 */
#include "ui/main/job_control.h"

#include <gtest/gtest.h>

#include "core/job_state.h"
#include "core/log.h"
#include "core/shell_and_wait.h"
#include "job/job_reset.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "reader/source_tree_inputs.h"
#include "support/processes.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using platform::MessageAnswer;
using platform::ViewControl;
using platform::ViewText;

// A job that passes every check and whose driver waits on a sleeper stand-in, as the real
// driver waits on an outside tool, then unwinds as the job protocol does.
class JobControlTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        ShutdownFlag = false;
        JobRunning = false;
        StopFlag = false;
        LoopAbortFlag = false;
        // Muxman on, revpulldown.exe present and an encoder path that exists pass the start
        // checks, so Go reaches runJob.
        Options().Muxman = 1;
        Touch("revpulldown.exe");
        Options().UseCCE = 1;
        Options().CCEPath = Touch("cce/cct2.exe").string();
        // Turns the main log on so MainLogText holds the lines the tests search, such as "Job
        // Stopped".
        MainLog.Options(1);
        MainLog.SeverityLevel(9);
    }
    void TearDown() override {
        // Kills any sleeper still running before the flags are cleared, so a test that failed
        // mid-job leaves no process behind.
        StopStartedPrograms();
        ShutdownFlag = false;
        JobRunning = false;
        StopFlag = false;
        LoopAbortFlag = false;
        // ChosenOutputPath is global and every test sets it, so it is emptied for the next test.
        ChosenOutputPath.clear();
        WindowTest::TearDown();
    }

    ui::JobStartHooks Hooks() {
        ui::JobStartHooks hooks;
        // A version that DemuxerVersionAccepted takes, so the demuxer check passes.
        hooks.fileVersion = [](const std::string&) { return std::string("3.5.1.0"); };
        hooks.runJob = [this] {
            ++starts;
            ResetJobState();
            // Records whether LoopAbortFlag was clear when each run began, so a later job can show
            // a stop's abort flag did not leak into it.
            loopsFreeAtStart.push_back(!LoopAbortFlag);
            ProgramUse(true);
            // This wait is where view.onEvents runs, so OnceToolRuns' action happens inside the
            // driver.
            ShellAndWait(std::vector<std::string>{Standin("sleeper.exe")}, 0);
            // Taken right after the wait returns: true means Go was still disabled, so the window
            // stayed busy until the driver came back.
            busyWhenDriverLeft = !view.Enabled(ViewControl::Go);
            JobOutcome outcome;
            outcome.started = true;
            outcome.end = JobEnd::Left;
            ProgramUse(false);
            // The flag is consumed here and reported as stopped, the way the job protocol unwinds
            // a stop.
            if (StopFlag) {
                StopFlag = false;
                outcome.stopped = true;
            }
            return outcome;
        };
        return hooks;
    }
    // Runs inside the driver's wait once the sleeper has started.
    void OnceToolRuns(std::function<void()> action) {
        view.onEvents = [this, action] {
            // onEvents fires on every pass of the wait; acted keeps the action to one run, and a
            // non-empty pid list means the sleeper has started. A test reusing this must reset
            // acted first.
            if (!acted && !ReadPids(pids).empty()) {
                acted = true;
                action();
            }
        };
    }
    bool AnySleeperLeft() const {
        // True while any pid the sleeper wrote is still alive; a finished stop must leave none.
        for (pid_t pid : ReadPids(pids)) {
            if (Running(pid)) {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path pids = dir / "pids.txt";
    // Exported for the fixture's lifetime so the sleeper writes its pid into pids; pids is
    // declared first and so is set before this is built.
    ScopedEnv pidsEnv{"STANDIN_PIDS", pids.string()};
    int starts{0};
    bool acted{false};
    bool busyWhenDriverLeft{false};
    std::vector<bool> loopsFreeAtStart;
};

TEST_F(JobControlTest, AStopKeepsTheWindowBusyUntilTheDriverHasReturned) {
    ui::JobControl jobs(Hooks());
    ChosenOutputPath = (dir / "out").string();
    view.texts[ViewText::OutputFolder] = ChosenOutputPath;
    std::size_t questionsAtStop = 0;
    OnceToolRuns([&] {
        // The single queued answer is taken by the stop question; later calls find none queued.
        view.answers = {MessageAnswer::Yes};
        jobs.Finished();
        // Counted now so the test can show the nested Go, Finished and StopProcessClick below
        // asked nothing more.
        questionsAtStop = view.messages.size();
        // Stopping: no nested start, a second stop and the tray's stop do nothing.
        ChosenOutputPath = (dir / "again").string();
        jobs.Go();
        jobs.Finished();
        jobs.StopProcessClick();
        EXPECT_EQ(view.Text(ViewText::Finished), ui::kStoppingCaption);
        EXPECT_FALSE(view.Enabled(ViewControl::Go));
        EXPECT_TRUE(JobRunning);
        EXPECT_TRUE(StopFlag);
        EXPECT_TRUE(LoopAbortFlag);
    });
    // Go runs the whole job before returning; the action above runs inside it.
    jobs.Go();

    // One start proves the nested Go inside the stop was ignored.
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(questionsAtStop, 1u);
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Confirm Stop Processing - Are You Sure?");
    EXPECT_EQ(view.messages[0].request.title, "Quit?");
    EXPECT_TRUE(view.messages[0].request.raisedByUser) << "asked in an automated start too";
    EXPECT_TRUE(busyWhenDriverLeft);
    EXPECT_FALSE(AnySleeperLeft());
    // The stop cleared the output folder shown in the window.
    EXPECT_EQ(view.Text(ViewText::OutputFolder), "");
    EXPECT_NE(MainLogText().find("Job Stopped"), std::string::npos);
    // Idle again, the program open.
    EXPECT_FALSE(JobRunning);
    EXPECT_FALSE(jobs.Stopping());
    EXPECT_TRUE(view.Enabled(ViewControl::Go));
    EXPECT_EQ(view.Text(ViewText::Finished), "GoodBye");
    EXPECT_FALSE(ShutdownFlag);

    // The stop forgot the output folder: the next start starts nothing and says why.
    ChosenOutputPath.clear();
    jobs.Go();
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[1].request.text, ui::kNoOutputFolderMessage);

    // A later job runs its loops, then ends on its own.
    ChosenOutputPath = (dir / "third").string();
    // Re-armed so the next OnceToolRuns fires; killing the sleeper lets this job end by itself.
    acted = false;
    OnceToolRuns([] { StopStartedPrograms(); });
    jobs.Go();
    EXPECT_EQ(starts, 2);
    // Both entries true: the LoopAbortFlag set by the first job's stop was cleared before the
    // second job began.
    EXPECT_EQ(loopsFreeAtStart, (std::vector<bool>{true, true}));
}

// The wizard's and the recovery window's jobs run through the window's job side: a stop
// unwinds as the start button's does, and the window is idle after it, its close button
// asking again.
TEST_F(JobControlTest, AJobOfAnotherWindowIsStoppedAsTheStartButtonsIs) {
    ui::JobControl jobs(Hooks());
    // A separate Hooks() copy shares this fixture, so calls to job still count in starts.
    const auto job = Hooks().runJob;
    ChosenOutputPath = (dir / "out").string();
    OnceToolRuns([&] {
        view.answers = {MessageAnswer::Yes};
        jobs.Finished();
        EXPECT_TRUE(jobs.Stopping());
        // Start while stopping runs nothing, so starts stays 1.
        jobs.Start([&] { job(); });  // no second job inside the first
    });
    jobs.Start([&] {
        EXPECT_TRUE(jobs.InJob());
        job();
    });
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(jobs.Stopping());
    EXPECT_FALSE(jobs.InJob());
    view.messages.clear();
    // With the window idle again, Finished asks to close instead of to stop; No keeps the program
    // open.
    view.answers = {MessageAnswer::No};
    jobs.Finished();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Close Velundra - Are You Sure?");
}

TEST_F(JobControlTest, ADeclinedStopChangesNothing) {
    ui::JobControl jobs(Hooks());
    ChosenOutputPath = (dir / "out").string();
    OnceToolRuns([&] {
        view.answers = {MessageAnswer::No};
        jobs.Finished();
        // A No answer leaves StopFlag down and the output path kept.
        EXPECT_FALSE(StopFlag);
        EXPECT_EQ(ChosenOutputPath, (dir / "out").string());
        StopStartedPrograms();  // the job then ends by itself
    });
    jobs.Go();
    EXPECT_EQ(MainLogText().find("Job Stopped"), std::string::npos);
    EXPECT_FALSE(ShutdownFlag);
}

TEST_F(JobControlTest, ClosingDuringAJobStopsItAndEndsTheProgramAfterTheDriver) {
    ui::JobControl jobs(Hooks());
    ChosenOutputPath = (dir / "out").string();
    bool closedAtOnce = true;
    OnceToolRuns([&] {
        view.answers = {MessageAnswer::Yes};
        // CloseRequested answers false during a job: the window must stay until the driver
        // returns, and CloseAfterJob records the pending close.
        closedAtOnce = jobs.CloseRequested();
        EXPECT_FALSE(ShutdownFlag);
        EXPECT_TRUE(jobs.CloseAfterJob());
        // Asking again while it unwinds asks nothing and keeps waiting.
        EXPECT_FALSE(jobs.CloseRequested());
    });
    jobs.Go();
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Close Velundra - Are You Sure?");
    EXPECT_TRUE(busyWhenDriverLeft);
    EXPECT_FALSE(AnySleeperLeft());
    // ShutdownFlag is raised only once the driver has returned.
    EXPECT_TRUE(ShutdownFlag);
    // The window's own close that TerminateProgram makes goes through without a question.
    EXPECT_TRUE(jobs.CloseRequested());
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(JobControlTest, IdleQuestionsEndTheProgramOnlyOnYes) {
    struct Case {
        const char* name;
        std::function<bool(ui::JobControl&)> act;  // true: the window may close
        MessageAnswer answer;
        bool ends;
    };
    const Case cases[] = {
        {"finished no", [](ui::JobControl& j) { j.Finished(); return false; }, MessageAnswer::No, false},
        {"finished yes", [](ui::JobControl& j) { j.Finished(); return false; }, MessageAnswer::Yes, true},
        {"tray stop no", [](ui::JobControl& j) { j.StopProcessClick(); return false; }, MessageAnswer::No, false},
        {"tray stop yes", [](ui::JobControl& j) { j.StopProcessClick(); return false; }, MessageAnswer::Yes, true},
        {"close no", [](ui::JobControl& j) { return j.CloseRequested(); }, MessageAnswer::No, false},
        {"close yes", [](ui::JobControl& j) { return j.CloseRequested(); }, MessageAnswer::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShutdownFlag = false;
        // Records runs again whenever the previous case left AppSettings empty, so every case
        // starts with them loaded.
        if (AppSettings.Count() == 0) {
            Records();
        }
        view.messages.clear();
        view.answers = {c.answer};
        // A fresh JobControl per case, with no job running.
        ui::JobControl jobs(Hooks());
        const bool closes = c.act(jobs);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].request.text, "Close Velundra - Are You Sure?");
        EXPECT_EQ(view.messages[0].request.title, "Quit?");
        EXPECT_TRUE(view.messages[0].request.raisedByUser) << "asked in an automated start too";
        EXPECT_EQ(ShutdownFlag, c.ends);
        // Only CloseRequested can let the window close, and only on Yes: "close yes" gives true,
        // while "finished yes" ends the program but returns false.
        EXPECT_EQ(closes, c.ends && std::string(c.name).rfind("close", 0) == 0);
        // No idle question starts a job.
        EXPECT_EQ(starts, 0);
    }
}

}  // namespace
}  // namespace velundra::testing
