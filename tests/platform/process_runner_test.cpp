/*
 * Tests the process runner: splitting and joining Windows command lines, mapping paths between
 * native and tool form, matching program names, and starting, waiting for, stopping and closing
 * programs. The splitting and path tests call free functions directly, with VELUNDRA_LAUNCHER set
 * per scope by ScopedEnv. The ProcessRunnerTest fixture empties the launcher and points
 * STANDIN_OUT and STANDIN_PIDS at files in a TempDir. Programs made by Standin write their
 * arguments and process ids to those files. The tests read those files back to see what a started
 * program received and which processes it created.
 */
#include "platform/process_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

using namespace std::chrono_literals;
using testing::OutsideProcess;
using testing::ReadLines;
using testing::ReadPids;
using testing::Running;
using testing::ScopedEnv;
using testing::Standin;
using testing::TempDir;
using testing::WaitUntil;
using Args = std::vector<std::string>;

// Each case pairs a raw line with the vector SplitWindowsCommandLine must return; an empty or
// blank line gives no arguments, not one empty argument. Trace of `p a\\\\"b c"`: the four
// backslashes before the quote become two, the quote opens a run that keeps the space, and the
// closing quote drops, giving `a\\b c`.
TEST(SplitWindowsCommandLine, FollowsTheWindowsRules) {
    struct Case {
        std::string line;
        Args args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog a b", {"prog", "a", "b"}},
        {"  prog \t a   b  ", {"prog", "a", "b"}},
        {R"("C:\Program Files\x.exe" /a)", {R"(C:\Program Files\x.exe)", "/a"}},
        {R"(C:\dir\x.exe "a b" c)", {R"(C:\dir\x.exe)", "a b", "c"}},
        // Backslashes count only before a quote.
        {R"(p a\\b c\d e\)", {"p", R"(a\\b)", R"(c\d)", R"(e\)"}},
        {R"(p "a\\\\" b)", {"p", R"(a\\)", "b"}},
        {R"(p a\\\\"b c")", {"p", R"(a\\b c)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p \"quoted\")", {"p", R"("quoted")"}},
        // A doubled quote inside quotes is a literal quote.
        {R"(p "a""b")", {"p", R"(a"b)"}},
        {R"(p "" x)", {"p", "", "x"}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {R"(p "unterminated arg)", {"p", "unterminated arg"}},
        // The program name knows no escapes and ends at the closing quote.
        {R"("C:\a\"b c)", {R"(C:\a\)", "b", "c"}},
        {"p &;$|<>`*", {"p", "&;$|<>`*"}},
    };
    for (const Case& c : cases) {
        // Streaming the line names the failing case, since one loop checks them all.
        EXPECT_EQ(SplitWindowsCommandLine(c.line), c.args) << c.line;
    }
}

// A round trip covers each awkward argument: spaces, an empty string, quotes, trailing
// backslashes, a backslash before a quote, a tab and shell characters. Any quoting mistake in the
// join shows as a changed argument after the split.
TEST(JoinWindowsCommandLine, SplitGivesBackTheArguments) {
    const Args args = {R"(C:\Program Files\x.exe)",
                       "plain",
                       "a b",
                       "",
                       R"(quote"in)",
                       R"(back\slash\)",
                       R"(both \" x)",
                       R"(trail\\)",
                       "&;$`|*?",
                       "tab\there",
                       R"(""")"};
    // On failure the joined line is printed so the exact quoting can be inspected.
    EXPECT_EQ(SplitWindowsCommandLine(JoinWindowsCommandLine(args)), args)
        << JoinWindowsCommandLine(args);
}

// With a launcher set, an absolute path gains the Z: drive and backslashes, a relative one only
// backslashes, and an empty path stays empty.
TEST(ToolPath, MapsPathsOnlyWhenALauncherIsInUse) {
    {
        ScopedEnv launcher("VELUNDRA_LAUNCHER", "wine");
        EXPECT_EQ(ToolPath("/a/b"), R"(Z:\a\b)");
        EXPECT_EQ(ToolPath("/work/My Disc/VTS_01_0.VOB"), R"(Z:\work\My Disc\VTS_01_0.VOB)");
        EXPECT_EQ(ToolPath("rel/x.avs"), R"(rel\x.avs)");
        EXPECT_EQ(ToolPath(""), "");
    }
    {
        // A launcher set but empty means none, so paths pass through unchanged.
        ScopedEnv launcher("VELUNDRA_LAUNCHER", "");
        EXPECT_EQ(ToolPath("/a/b"), "/a/b");
    }
    // Unset differs from empty: Launcher() then falls back to "wine", so mapping is on again.
    unsetenv("VELUNDRA_LAUNCHER");
    EXPECT_EQ(Launcher(), "wine");
    EXPECT_EQ(ToolPath("/a/b"), R"(Z:\a\b)");
}

TEST(NativePath, TurnsToolPathsBack) {
    {
        ScopedEnv launcher("VELUNDRA_LAUNCHER", "wine");
        struct Case {
            std::string tool;
            std::string native;
        } cases[] = {
            {R"(Z:\a\b)", "/a/b"},
            {R"(z:\work\My Disc & 50%\VTS_01_0.VOB)", "/work/My Disc & 50%/VTS_01_0.VOB"},
            {R"(Z:\)", "/"},
            {"Z:", "/"},
            {R"(rel\x.avs)", "rel/x.avs"},
            {"/already/native", "/already/native"},
            {R"(C:\Program Files\x.exe)", ""},  // no place for another drive here
            {"", ""},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(NativePath(c.tool), c.native) << c.tool;
        }
        // Round trips over a space, non-ASCII bytes and the root keep each path exactly.
        for (std::string path : {"/a b/c", "/x/\xC3\xA9t\xC3\xA9/y.bat", "/"}) {
            EXPECT_EQ(NativePath(ToolPath(path)), path);
        }
    }
    // With no launcher, NativePath leaves a tool-form path untouched.
    ScopedEnv direct("VELUNDRA_LAUNCHER", "");
    EXPECT_EQ(NativePath(R"(Z:\a)"), R"(Z:\a)");
}

// comm is the kernel's short name and argv the command line. A match comes from the short name,
// compared without case, or from the last backslash-separated part of argv[0]. The same name
// appearing only as a later argument does not count, nor does a longer name that merely starts
// with it.
TEST(IsProgramNamed, KnowsTheNativeAndTheWineForms) {
    struct Case {
        std::string comm;
        Args argv;
        bool expected;
    } cases[] = {
        {"EclCCE.exe", {"/bin/sh", "/t/EclCCE.exe"}, true},      // a script
        {"wine-preloader", {R"(C:\x\EclCCE.exe)"}, true},        // under wine
        {"wine-preloader", {R"(c:\X\ECLCCE.EXE)", "-x"}, true},  // case ignored
        {"eclcce.exe", {}, true},
        {"EclCCE.exe.b", {"/bin/sh"}, false},
        {"sh", {"/bin/sh", "/t/echoargs.exe", "EclCCE.exe"}, false},  // only an argument
        {"LongToolName.ex", {"/bin/sh"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsProgramNamed(c.comm, c.argv, "EclCCE.exe"), c.expected) << c.comm;
    }
    // The kernel cuts the short name at 15 characters.
    EXPECT_TRUE(IsProgramNamed("LongToolName.ex", {}, "LongToolName.exe"));
}

// Windows programs started directly, without a launcher.
class ProcessRunnerTest : public ::testing::Test {
  protected:
    // Members initialise in declaration order, so dir exists before out and pids build their paths
    // inside it. Emptying the launcher makes .exe files start directly.
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    TempDir dir;
    ScopedEnv out{"STANDIN_OUT", (dir / "args.txt").string()};
    ScopedEnv pids{"STANDIN_PIDS", (dir / "pids.txt").string()};
};

// Shell metacharacters, quotes, a trailing backslash, `--` and `-n` are all included. echoargs
// writes one argument per line, so equality with args minus the program shows that no shell or
// quoting layer altered any of them.
TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramUnchanged) {
    const Args args = {Standin("echoargs.exe"),
                       "a b",
                       R"("q")",
                       "&",
                       ";",
                       "$HOME",
                       R"(C:\x\)",
                       "*",
                       "`id`",
                       "--",
                       "-n"};
    auto p = StartProgram(args);
    ASSERT_EQ(p->Wait(-1ms), WaitOutcome::Ended);
    EXPECT_EQ(ReadLines(dir / "args.txt"), Args(args.begin() + 1, args.end()));
}

TEST_F(ProcessRunnerTest, RecordsExitCodeAndDuration) {
    // 0 and 255 are the ends of the exit-status byte; 3 is an ordinary failure.
    for (int code : {0, 3, 255}) {
        ScopedEnv exit("STANDIN_EXIT", std::to_string(code));
        auto p = StartProgram({Standin("echoargs.exe")});
        ASSERT_EQ(p->Wait(-1ms), WaitOutcome::Ended);
        EXPECT_FALSE(p->Status().signalled);
        EXPECT_EQ(p->Status().code, code);
        EXPECT_GE(p->Status().duration.count(), 0);
    }
}

// 30 ms is far shorter than the sleeper runs, so Wait reports TimedOut and the program keeps
// running.
TEST_F(ProcessRunnerTest, WaitTimesOutWhileTheProgramRuns) {
    auto p = StartProgram({Standin("sleeper.exe")});
    EXPECT_EQ(p->Wait(30ms), WaitOutcome::TimedOut);
    EXPECT_FALSE(p->Ended());
}

// Each failure throws ProgramStartError. Its code is the errno, Program() is the requested program
// rather than the launcher, and what() contains both the name and the strerror text. A missing
// program is reported as ENOENT even when a launcher is set. A missing launcher is also ENOENT,
// but it names the program.
TEST_F(ProcessRunnerTest, ProgramThatCannotStartIsNamedWithTheReason) {
    struct Case {
        std::string program;
        std::string launcher;
        int error;
    } cases[] = {
        {(dir / "missing.exe").string(), "", ENOENT},
        {(dir / "missing.exe").string(), Standin("launcher"), ENOENT},
        {"no-such-tool-on-path", "", ENOENT},
        {Standin("not_executable.exe"), "", EACCES},
        {Standin("echoargs.exe"), (dir / "no-launcher").string(), ENOENT},
    };
    for (const Case& c : cases) {
        ScopedEnv launcher("VELUNDRA_LAUNCHER", c.launcher);
        try {
            StartProgram({c.program, "x"});
            ADD_FAILURE() << c.program << " started";
        } catch (const ProgramStartError& e) {
            EXPECT_EQ(e.code().value(), c.error) << c.program;
            EXPECT_EQ(e.Program(), c.program);
            EXPECT_NE(std::string(e.what()).find(c.program), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::strerror(c.error)), std::string::npos)
                << e.what();
        }
    }
    // An empty argument list cannot start anything and throws as well.
    EXPECT_THROW(StartProgram({}), ProgramStartError);
}

// An .exe runs as the launcher. The launcher receives the program path first and passes the rest
// on, so echoargs still sees only "a b".
TEST_F(ProcessRunnerTest, ExeProgramsGoThroughTheLauncher) {
    ScopedEnv launched("STANDIN_LAUNCHED", (dir / "launched.txt").string());
    ScopedEnv launcher("VELUNDRA_LAUNCHER", Standin("launcher"));
    auto p = StartProgram({Standin("echoargs.exe"), "a b"});
    ASSERT_EQ(p->Wait(-1ms), WaitOutcome::Ended);
    EXPECT_EQ(p->Args().front(), Standin("launcher"));
    EXPECT_EQ(ReadLines(dir / "launched.txt"), Args{Standin("echoargs.exe")});
    EXPECT_EQ(ReadLines(dir / "args.txt"), Args{"a b"});

    // Not a Windows program: started directly even with a launcher set.
    auto sh = StartProgram({"/bin/sh", "-c", "exit 4"});
    ASSERT_EQ(sh->Wait(-1ms), WaitOutcome::Ended);
    EXPECT_EQ(sh->Status().code, 4);
    // The launcher's file still holds one line, so /bin/sh did not go through it.
    EXPECT_EQ(ReadLines(dir / "launched.txt").size(), 1u);
}

TEST_F(ProcessRunnerTest, UpperCaseExeAlsoGoesThroughTheLauncher) {
    ScopedEnv launched("STANDIN_LAUNCHED", (dir / "launched.txt").string());
    ScopedEnv launcher("VELUNDRA_LAUNCHER", Standin("launcher"));
    // The copy under an upper-case name shows that the .EXE suffix is matched without regard to
    // case.
    std::filesystem::copy_file(Standin("echoargs.exe"), dir / "ECHO.EXE");
    auto p = StartProgram({(dir / "ECHO.EXE").string()});
    ASSERT_EQ(p->Wait(-1ms), WaitOutcome::Ended);
    EXPECT_EQ(ReadLines(dir / "launched.txt"), Args{(dir / "ECHO.EXE").string()});
}

// The outsider writes its pid first. The "tree" sleeper then adds itself and a child, so three
// lines means everything has started, and started[2] is the descendant.
TEST_F(ProcessRunnerTest, StopEndsStartedProgramsAndTheirDescendantsOnly) {
    OutsideProcess outsider({Standin("sleeper.exe")});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    auto p = StartProgram({Standin("sleeper.exe"), "tree"});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 3; }));
    const std::vector<pid_t> started = ReadPids(dir / "pids.txt");

    StopStartedPrograms(1000ms);

    ASSERT_EQ(p->Wait(20s), WaitOutcome::Ended);
    EXPECT_TRUE(p->Status().signalled);
    // A signalled status stores the signal number in code.
    EXPECT_EQ(p->Status().code, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !Running(started[2]); })) << "descendant still runs";
    EXPECT_TRUE(Running(outsider.pid()));
}

// "stubborn" ignores SIGTERM, so after the 100 ms grace the runner sends SIGKILL to the program
// and its child.
TEST_F(ProcessRunnerTest, StopKillsWhatIgnoresTheRequest) {
    auto p = StartProgram({Standin("sleeper.exe"), "stubborn", "tree"});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }));
    const std::vector<pid_t> started = ReadPids(dir / "pids.txt");

    StopStartedPrograms(100ms);

    ASSERT_EQ(p->Wait(20s), WaitOutcome::Ended);
    EXPECT_EQ(p->Status().code, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return !Running(started[1]); })) << "descendant still runs";
}

// Leaving the block destroys the handle while the stubborn tree still runs, and the destructor
// must end the program and its child.
TEST_F(ProcessRunnerTest, DroppingTheHandleOfARunningProgramEndsItWithinABound) {
    std::vector<pid_t> started;
    const auto start = std::chrono::steady_clock::now();
    {
        auto p = StartProgram({Standin("sleeper.exe"), "stubborn", "tree"});
        ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }));
        started = ReadPids(dir / "pids.txt");
    }
    // What ignores SIGTERM is killed; the bound is the handle's own few seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_FALSE(Running(started[0]));
    EXPECT_TRUE(WaitUntil([&] { return !Running(started[1]); })) << "descendant still runs";
}

// A failed start once made a handle for pid -1, whose clean-up waited for any child at all:
// it took the exit status of another program and hung while one ran.
TEST_F(ProcessRunnerTest, AProgramThatCannotStartLeavesTheOthersAlone) {
    // The first program exits with 5 but is deliberately left unreaped. A stray wait for any child
    // would collect that status and leave ended->Wait nothing to find.
    ScopedEnv exitCode("STANDIN_EXIT", "5");
    auto ended = StartProgram({Standin("echoargs.exe")});
    ASSERT_TRUE(WaitUntil([&] { return !Running(ended->Pid()); }));  // ended, not reaped
    auto running = StartProgram({Standin("sleeper.exe")});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));

    // Three failed starts in a row must each leave both other programs alone.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_THROW(StartProgram({(dir / "missing.exe").string()}), ProgramStartError);
    }

    ASSERT_EQ(ended->Wait(20s), WaitOutcome::Ended);
    EXPECT_EQ(ended->Status().code, 5);
    EXPECT_FALSE(running->Ended());
    EXPECT_TRUE(Running(running->Pid()));
}

TEST_F(ProcessRunnerTest, ProgramsGetNoDescriptorOfOurs) {
    // Opened without close-on-exec, as the trace file and the main log are.
    const int ours = open((dir / "ours.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(ours, 0);
    const int high = dup2(ours, 57);
    close(ours);
    ASSERT_EQ(high, 57);
    StartOptions options;
    options.output = dir / "fds.txt";
    auto p = StartProgram({"/bin/sh", "-c", "ls /proc/$$/fd; true"}, options);
    ASSERT_EQ(p->Wait(20s), WaitOutcome::Ended);
    // High is closed only after the wait, so it stays open for the child's whole life.
    close(high);
    const Args fds = ReadLines(dir / "fds.txt");
    ASSERT_FALSE(fds.empty());
    for (const std::string& fd : fds) {
        // The shell lists its own descriptors into fds.txt; only 0, 1 and 2 may appear.
        EXPECT_LE(std::stoi(fd), 2) << "the program holds descriptor " << fd;
    }
}

TEST_F(ProcessRunnerTest, OutputAndErrorsCanGoToFiles) {
    StartOptions options;
    options.output = dir / "out.txt";
    options.errors = dir / "err.txt";
    // The output file is pre-filled, so seeing only "to-out" shows it is truncated rather than
    // appended to.
    std::ofstream(options.output) << "old contents that must go";
    auto p = StartProgram({"/bin/sh", "-c", "echo to-out; echo to-err >&2"}, options);
    ASSERT_EQ(p->Wait(20s), WaitOutcome::Ended);
    EXPECT_EQ(ReadLines(dir / "out.txt"), Args{"to-out"});
    EXPECT_EQ(ReadLines(dir / "err.txt"), Args{"to-err"});
}

TEST_F(ProcessRunnerTest, ClosesOnlyAStartedDescendantOfThatName) {
    std::filesystem::create_directories(dir / "tools");
    const auto tool = dir / "tools" / "EclCCE.exe";
    std::filesystem::copy_file(Standin("sleeper.exe"), tool);
    OutsideProcess outsider({tool.string()});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    // A running process with the name that this runner did not start is not closed, so the call
    // returns false.
    EXPECT_FALSE(CloseStartedProgramNamed("EclCCE.exe"));  // the outsider is not ours

    // The shell runs the tool as its child through $0, which is the argument after the script. The
    // tool is therefore a started descendant, and the shell's own exit 0 stays observable.
    auto p = StartProgram({"/bin/sh", "-c", "\"$0\"; exit 0", tool.string()});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }));
    // Index 1 is the tool, since the outsider wrote first.
    const pid_t ours = ReadPids(dir / "pids.txt")[1];

    EXPECT_TRUE(CloseStartedProgramNamed("ECLCCE.EXE"));
    EXPECT_TRUE(WaitUntil([&] { return !Running(ours); }));
    ASSERT_EQ(p->Wait(20s), WaitOutcome::Ended);
    // Code 0 shows the shell was spared: only the named descendant was ended.
    EXPECT_EQ(p->Status().code, 0);
    EXPECT_TRUE(Running(outsider.pid()));
}

TEST_F(ProcessRunnerTest, EachStopIsCounted) {
    const std::uint64_t before = StopRequestCount();
    // Even with no programs and no grace time, the call still raises the request count by one.
    StopStartedPrograms(0ms);  // nothing runs: still a request
    EXPECT_EQ(StopRequestCount(), before + 1);
}

}  // namespace
}  // namespace velundra::platform
