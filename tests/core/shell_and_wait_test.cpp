#include "core/shell_and_wait.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <memory>

#include "core/batch_line.h"
#include "core/job_state.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/process_runner.h"
#include "platform/top_windows.h"
#include "support/fake_view.h"
#include "support/processes.h"
#include "support/test_env.h"
#include "support/x_display.h"

namespace velundra {
namespace {

using namespace std::chrono_literals;
using testing::OutsideProcess;
using testing::ReadFile;
using testing::ReadLines;
using testing::ReadPids;
using testing::Running;
using testing::ScopedEnv;
using testing::Standin;
using testing::TempDir;
using testing::WaitUntil;
using Args = std::vector<std::string>;

// Windows programs started directly, the main log on, one run-state record.
class ShellAndWaitTest : public ::testing::Test {
  protected:
    // The log option is switched on before any ShellAndWait call; the tests expect each call to
    // add a command-line line and an ending line to main.LOG.
    void SetUp() override {
        AppSettings.Add();
        Options().Default_Enable_Log = 1;
        RunState.Add();
        MainLog.File((dir / "main.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
    }
    void TearDown() override {
        MainLog.Active(false);
        AppSettings.Clear();
        RunState.Clear();
        // Drops the pinned tick source, so a later test does not read this test's sequence.
        platform::SetTickSource(nullptr);
        SoftEncodeClosed = false;
    }
    std::vector<std::string> MainLines() { return ReadLines(dir / "main.LOG"); }
    // Ticks that start at `first` and move on by `step` at each reading.
    void PinTicks(std::uint32_t first, std::uint32_t step) {
        // Each reading returns the current tick and then advances it. For example, first 5000 and
        // step 60 give 5000, 5060, 5120 and so on, wrapping as uint32_t does.
        platform::SetTickSource([tick = first, step]() mutable {
            std::uint32_t now = tick;
            tick += step;
            return now;
        });
    }

    TempDir dir;
    testing::FakeView view;
    // An empty launcher makes ShellAndWait start each program itself.
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    ScopedEnv out{"STANDIN_OUT", (dir / "args.txt").string()};
    ScopedEnv pids{"STANDIN_PIDS", (dir / "pids.txt").string()};
};

TEST_F(ShellAndWaitTest, CommandLineIsSplitByTheWindowsRules) {
    // Shell metacharacters and variables must reach the program as literal words, since no shell
    // runs the line. Inside quotes, a doubled backslash before the closing quote yields one
    // backslash and then closes the quote.
    const std::string line = "\"" + Standin("echoargs.exe") +
                             R"(" "two words" say\"hi\" & ; $HOME `id` | C:\dir\ )"
                             R"("C:\Program Files\\" 50% >x)";
    ShellAndWait(line, 1);
    EXPECT_EQ(ReadLines(dir / "args.txt"),
              (Args{"two words", R"(say"hi")", "&", ";", "$HOME", "`id`", "|", R"(C:\dir\)",
                    R"(C:\Program Files\)", "50%", ">x"}));
    // ">x" was an argument, not a redirection, so no file was made.
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    const auto log = MainLines();
    // Two lines: the command line as given, then the exit code with the time taken; each line
    // keeps a trailing carriage return.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "ShellandWait commandline: " + line + "\r");
    // rfind at position 0 checks only the prefix, since the elapsed time varies.
    EXPECT_EQ(log[1].rfind("ShellandWait exit code 0 after ", 0), 0u) << log[1];
}

TEST_F(ShellAndWaitTest, ArgumentListReachesTheProgramUnchanged) {
    ScopedEnv exitCode("STANDIN_EXIT", "7");
    // The empty argument and the trailing backslash must survive joining and splitting.
    const Args args = {Standin("echoargs.exe"),     "a b", R"("quoted")", "&&", "a;b", "$(id)",
                       R"(C:\path with\trailing\)", "",    "*.vob"};
    ShellAndWait(args, 0);
    EXPECT_EQ(ReadLines(dir / "args.txt"), Args(args.begin() + 1, args.end()));
    const auto log = MainLines();
    ASSERT_EQ(log.size(), 2u);
    // An argument list is logged as the command line joined by the Windows rules.
    EXPECT_EQ(log[0], "ShellandWait commandline: " + platform::JoinWindowsCommandLine(args) + "\r");
    EXPECT_EQ(log[1].rfind("ShellandWait exit code 7 after ", 0), 0u) << log[1];
}

// A command line built for a tool names its program and paths as the tool sees them, each
// in quotes: an install folder with a blank stays one program.
TEST_F(ShellAndWaitTest, ACommandLineForAToolKeepsQuotedPathsWhole) {
    ScopedEnv launched("STANDIN_LAUNCHED", (dir / "launched.txt").string());
    ScopedEnv launcher("VELUNDRA_LAUNCHER", Standin("launcher"));
    const auto folder = dir / "my velundra & 50%";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(Standin("echoargs.exe"), folder / "PgcDemux.exe");
    // The program and the paths carry blanks, '&' and '%', and are each quoted whole by the
    // builder.
    const std::string line = BatchLine::Program(folder / "PgcDemux.exe")
                                 .Text(" -pgc 1 -vid 1 ")
                                 .Path(dir / "in put" / "VTS_01_0.IFO")
                                 .Text(" ")
                                 .Path(dir / "out dir/")
                                 .ForCommandLine();
    ShellAndWait(line, 6);
    // The launcher received the program path as one argument.
    EXPECT_EQ(ReadLines(dir / "launched.txt"), Args{(folder / "PgcDemux.exe").string()});
    // Paths reach the tool in the form platform::ToolPath gives them, each as one argument.
    EXPECT_EQ(ReadLines(dir / "args.txt"),
              (Args{"-pgc", "1", "-vid", "1",
                    platform::ToolPath((dir / "in put" / "VTS_01_0.IFO").string()),
                    platform::ToolPath((dir / "out dir/").string())}));
}

TEST_F(ShellAndWaitTest, ProgramThatCannotStartIsReportedAndEndsTheProgram) {
    testing::CatchProgramEnd catchEnd;
    struct Case {
        std::string program;
        std::string reason;
    } cases[] = {
        {(dir / "missing.exe").string(), "No such file or directory"},
        {Standin("not_executable.exe"), "Permission denied"},
    };
    for (const Case& c : cases) {
        view.errors.clear();
        // A program that cannot start shows one error naming the program, the system's reason and
        // ShellAndWait, and then ends the program with ProgramEnded.
        EXPECT_THROW(ShellAndWait("\"" + c.program + "\" /x", 1), ProgramEnded);
        ASSERT_EQ(view.errors.size(), 1u) << c.program;
        EXPECT_NE(view.errors[0].find(c.program), std::string::npos) << view.errors[0];
        EXPECT_NE(view.errors[0].find(c.reason), std::string::npos) << view.errors[0];
        EXPECT_NE(view.errors[0].find("ShellAndWait"), std::string::npos) << view.errors[0];
    }
    view.errors.clear();
    // The argument-list form fails the same way.
    EXPECT_THROW(ShellAndWait(Args{(dir / "missing").string()}, 1), ProgramEnded);
    EXPECT_EQ(view.errors.size(), 1u);
}

TEST_F(ShellAndWaitTest, StopRequestEndsTheProgramAndWhatItStarted) {
    // A sleeper started outside ShellAndWait; the stop must leave it running.
    OutsideProcess outsider({Standin("sleeper.exe")});
    // Waits until its pid is written, so the count of three below counts only the started tree.
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    bool stopped = false;
    const auto start = std::chrono::steady_clock::now();
    view.onEvents = [&] {
        // Three pids: the outsider's, the started sleeper's and the one it started. The stop is
        // sent once, only when all three exist.
        if (!stopped && ReadPids(dir / "pids.txt").size() == 3) {
            stopped = true;
            StopStartedPrograms();
        }
        // Should the stop not end them, the test fails rather than hangs.
        if (std::chrono::steady_clock::now() - start > 60s) {
            // A last resort after a minute: every pid but the outsider's is killed, so
            // ShellAndWait returns and the test fails.
            for (pid_t pid : ReadPids(dir / "pids.txt")) {
                if (pid != outsider.pid()) {
                    kill(pid, SIGKILL);
                }
            }
        }
    };
    ShellAndWait(Args{Standin("sleeper.exe"), "tree"}, 1);

    EXPECT_TRUE(stopped);
    const auto started = ReadPids(dir / "pids.txt");
    // The third pid is the descendant, which the stop must also end.
    EXPECT_TRUE(WaitUntil([&] { return !Running(started[2]); })) << "descendant still runs";
    EXPECT_TRUE(Running(outsider.pid()));
    // The ending line reports signal 15, the termination signal the stop sent.
    EXPECT_EQ(MainLines().back().rfind("ShellandWait ended by signal 15 after ", 0), 0u)
        << MainLines().back();
}

// A stopped job goes on to its next stop test: what it would start on its way there must not
// run (an encoder's next cell, Muxman's next VOB id, a batch file's copy).
TEST_F(ShellAndWaitTest, NothingStartsWhileAJobIsStopping) {
    const std::filesystem::path batch = dir / "join.bat";
    std::ofstream(dir / "a.pt.1") << "a";
    WriteBatchFile(batch, {BatchLine::CopyJoin(dir.path(), "*a.pt.*", dir / "b")});
    // With the stop set, neither form of call nor a batch file may start anything.
    StopFlag = true;
    ShellAndWait("\"" + Standin("echoargs.exe") + "\" one", 1);
    ShellAndWait(Args{Standin("echoargs.exe"), "two"}, 1);
    ShellAndWait(Args{batch.string()}, 0);
    StopFlag = false;
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b"));
    const auto log = MainLines();
    // Each of the three calls logs its command line and then a line saying it was not started.
    ASSERT_EQ(log.size(), 6u);
    for (std::size_t k = 1; k < log.size(); k += 2) {
        EXPECT_EQ(log[k], "ShellandWait not started: the job was stopped\r");
    }
    // Once the stop has been seen, programs run again.
    ShellAndWait(Args{Standin("echoargs.exe"), "three"}, 1);
    EXPECT_EQ(ReadLines(dir / "args.txt"), Args{"three"});
}

TEST_F(ShellAndWaitTest, SoftTestClosesTheWindowOfAHangingSoftEncode) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // Another program's window whose title holds the name without being it.
    OutsideProcess other({testing::StandinWindow(), "Sftencdd.exe - notes"});
    ASSERT_TRUE(WaitUntil([] {
        for (const auto& w : platform::TopLevelWindows()) {
            if (w.title == "Sftencdd.exe - notes") {
                return true;
            }
        }
        return false;
    }));
    ScopedEnv hang("STANDIN_SOFTENCODE_HANG", "1");
    velundra::Run().SoftTest = true;
    const auto start = std::chrono::steady_clock::now();
    // If the window is never closed, the programs are stopped after a minute, so the test fails
    // instead of hanging.
    view.onEvents = [&] {
        if (std::chrono::steady_clock::now() - start > 60s) {
            StopStartedPrograms();  // the window was never closed: fail, do not hang
        }
    };

    ShellAndWait(Args{Standin("Sftencdd.exe"), "-A"}, 0);  // returns once the window is closed

    // Closing the window is recorded in SoftEncodeClosed.
    EXPECT_TRUE(SoftEncodeClosed);
    EXPECT_EQ(MainLines().back().rfind("ShellandWait exit code 0 after ", 0), 0u)
        << MainLines().back();
    // The other window's program was left alone.
    EXPECT_TRUE(Running(other.pid()));
}

// A healthy SoftEncode shows no window; with no display there is no window either, and a
// program of that name is never taken for a hanging one.
TEST_F(ShellAndWaitTest, SoftTestWithoutAWindowKeepsTheFlag) {
    velundra::Run().SoftTest = true;
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // A healthy run must leave the flag as it found it, whether it was set or not.
    for (bool before : {false, true}) {
        SoftEncodeClosed = before;
        ShellAndWait(Args{Standin("Sftencdd.exe")}, 0);  // a healthy run
        EXPECT_EQ(SoftEncodeClosed, before);
    }
    ScopedEnv noDisplay("DISPLAY", "");
    ScopedEnv hang("STANDIN_SOFTENCODE_HANG", "1");
    // No pid file, so the hanging program started here is not recorded as one of ours.
    ScopedEnv nopids("STANDIN_PIDS", "");
    OutsideProcess hanging({Standin("Sftencdd.exe")});
    for (bool before : {false, true}) {
        SoftEncodeClosed = before;
        // While a program of that name hangs outside and no display exists, the soft test must not
        // touch it or the flag.
        ShellAndWait(Args{Standin("echoargs.exe")}, 0);
        EXPECT_EQ(SoftEncodeClosed, before);
    }
    EXPECT_TRUE(Running(hanging.pid()));
}

TEST_F(ShellAndWaitTest, MsgWaitObjTimesOutAcrossATickWrap) {
    // A case passes only if time up is judged across the wrap. For example, 0xFFFFFF9C plus 300
    // passes 2^32, and 0x7FFFFF00 plus 1000 passes 2^31, so a deadline compared as plain sums
    // would come out wrong.
    struct Case {
        std::uint32_t first;
        std::int32_t interval;
        std::uint32_t step;
        int wakes;  // wakes before the time is up
    } cases[] = {
        {5000, 100, 60, 1},           // the wait itself runs out
        {0xFFFFFF9Cu, 300, 120, 2},   // the tick count wraps past 2^32
        {0x7FFFFF00u, 1000, 400, 2},  // and past 2^31, where the sum overflows
    };
    for (const Case& c : cases) {
        // eventPumps counts the wakes of this case alone.
        view.eventPumps = 0;
        PinTicks(c.first, c.step);
        // With no handles, the only way out is the timeout.
        EXPECT_EQ(MsgWaitObj(c.interval, nullptr, 0), kWaitTimeout) << c.first;
        EXPECT_EQ(view.eventPumps, c.wakes) << c.first;
    }
}

TEST_F(ShellAndWaitTest, MsgWaitObjReturnsWhenTheProgramEnds) {
    auto process = platform::StartProgram({Standin("echoargs.exe")});
    // With interval -1 and the program's one handle, the wait returns kWaitObject0 once the
    // program ends.
    EXPECT_EQ(MsgWaitObj(-1, process.get(), 1), kWaitObject0);
    EXPECT_TRUE(process->Ended());
}

TEST_F(ShellAndWaitTest, EachWakeRefreshesTheProgressOfTheRunningStep) {
    // 250 bytes demuxed out of a FolderSize of 1000 give 25; one .mpv encoded out of VideoCount 2
    // gives 50.
    std::filesystem::create_directories(dir / "demux");
    std::ofstream(dir / "demux" / "a.m2v") << std::string(250, 'x');
    std::filesystem::create_directories(dir / "FRAMESERVING");
    std::ofstream(dir / "FRAMESERVING" / "1.mpv") << "x";
    TitleFolder = dir.path().string();
    velundra::Run().CurrentFolder = (dir / "demux").string();
    velundra::Run().FolderSize = Currency::FromInteger(1000);
    velundra::Run().VideoCount = 2;
    struct Case {
        bool demuxing;
        bool encoding;
        std::string status;
        double bar;
    } cases[] = {
        {true, false, "Demuxing", 25},
        {false, true, "Encoding", 50},
        {false, false, "", 0},
    };
    for (const Case& c : cases) {
        view.texts.clear();
        // A fresh bar for each case, so a value left by the previous case cannot pass.
        ProgressBar1 = ProgressBar(platform::ProgressBarId::Step);
        velundra::Run().Demuxing = c.demuxing;
        velundra::Run().Encoding = c.encoding;
        // Ticks 0, 60, 120 against an interval of 100 give at least one wake, which is when the
        // progress is refreshed.
        PinTicks(0, 60);
        MsgWaitObj(100, nullptr, 0);
        // When neither step runs, the status is empty and the bar stays at 0.
        EXPECT_EQ(view.Text(platform::ViewText::Status), c.status);
        EXPECT_DOUBLE_EQ(ProgressBar1.Value(), c.bar) << c.status;
    }
}

}  // namespace
}  // namespace velundra
