#include "platform/process_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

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
        EXPECT_EQ(SplitWindowsCommandLine(c.line), c.args) << c.line;
    }
}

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
    EXPECT_EQ(SplitWindowsCommandLine(JoinWindowsCommandLine(args)), args)
        << JoinWindowsCommandLine(args);
}

TEST(ToolPath, MapsPathsOnlyWhenALauncherIsInUse) {
    {
        ScopedEnv launcher("VELUNDRA_LAUNCHER", "wine");
        EXPECT_EQ(ToolPath("/a/b"), R"(Z:\a\b)");
        EXPECT_EQ(ToolPath("/work/My Disc/VTS_01_0.VOB"), R"(Z:\work\My Disc\VTS_01_0.VOB)");
        EXPECT_EQ(ToolPath("rel/x.avs"), R"(rel\x.avs)");
        EXPECT_EQ(ToolPath(""), "");
    }
    {
        ScopedEnv launcher("VELUNDRA_LAUNCHER", "");
        EXPECT_EQ(ToolPath("/a/b"), "/a/b");
    }
    unsetenv("VELUNDRA_LAUNCHER");
    EXPECT_EQ(Launcher(), "wine");
    EXPECT_EQ(ToolPath("/a/b"), R"(Z:\a\b)");
}

TEST(IsProgramNamed, KnowsTheNativeAndTheWineForms) {
    struct Case {
        std::string comm;
        Args argv;
        bool expected;
    } cases[] = {
        {"Sftencdd.exe", {"/bin/sh", "/t/Sftencdd.exe"}, true},    // a script
        {"wine-preloader", {R"(C:\x\Sftencdd.exe)"}, true},        // under wine
        {"wine-preloader", {R"(c:\X\SFTENCDD.EXE)", "-x"}, true},  // case ignored
        {"sftencdd.exe", {}, true},
        {"Sftencdd.exe.b", {"/bin/sh"}, false},
        {"sh", {"/bin/sh", "/t/echoargs.exe", "Sftencdd.exe"}, false},  // only an argument
        {"LongToolName.ex", {"/bin/sh"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsProgramNamed(c.comm, c.argv, "Sftencdd.exe"), c.expected) << c.comm;
    }
    // The kernel cuts the short name at 15 characters.
    EXPECT_TRUE(IsProgramNamed("LongToolName.ex", {}, "LongToolName.exe"));
}

// Windows programs started directly, without a launcher.
class ProcessRunnerTest : public ::testing::Test {
  protected:
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    TempDir dir;
    ScopedEnv out{"STANDIN_OUT", (dir / "args.txt").string()};
    ScopedEnv pids{"STANDIN_PIDS", (dir / "pids.txt").string()};
};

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
    for (int code : {0, 3, 255}) {
        ScopedEnv exit("STANDIN_EXIT", std::to_string(code));
        auto p = StartProgram({Standin("echoargs.exe")});
        ASSERT_EQ(p->Wait(-1ms), WaitOutcome::Ended);
        EXPECT_FALSE(p->Status().signalled);
        EXPECT_EQ(p->Status().code, code);
        EXPECT_GE(p->Status().duration.count(), 0);
    }
}

TEST_F(ProcessRunnerTest, WaitTimesOutWhileTheProgramRuns) {
    auto p = StartProgram({Standin("sleeper.exe")});
    EXPECT_EQ(p->Wait(30ms), WaitOutcome::TimedOut);
    EXPECT_FALSE(p->Ended());
}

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
    EXPECT_THROW(StartProgram({}), ProgramStartError);
}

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
    EXPECT_EQ(ReadLines(dir / "launched.txt").size(), 1u);
}

TEST_F(ProcessRunnerTest, UpperCaseExeAlsoGoesThroughTheLauncher) {
    ScopedEnv launched("STANDIN_LAUNCHED", (dir / "launched.txt").string());
    ScopedEnv launcher("VELUNDRA_LAUNCHER", Standin("launcher"));
    std::filesystem::copy_file(Standin("echoargs.exe"), dir / "ECHO.EXE");
    auto p = StartProgram({(dir / "ECHO.EXE").string()});
    ASSERT_EQ(p->Wait(-1ms), WaitOutcome::Ended);
    EXPECT_EQ(ReadLines(dir / "launched.txt"), Args{(dir / "ECHO.EXE").string()});
}

TEST_F(ProcessRunnerTest, StopEndsStartedProgramsAndTheirDescendantsOnly) {
    OutsideProcess outsider({Standin("sleeper.exe")});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    auto p = StartProgram({Standin("sleeper.exe"), "tree"});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 3; }));
    const std::vector<pid_t> started = ReadPids(dir / "pids.txt");

    StopStartedPrograms(1000ms);

    ASSERT_EQ(p->Wait(1000ms), WaitOutcome::Ended);
    EXPECT_TRUE(p->Status().signalled);
    EXPECT_EQ(p->Status().code, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !Running(started[2]); })) << "descendant still runs";
    EXPECT_TRUE(Running(outsider.pid()));
}

TEST_F(ProcessRunnerTest, StopKillsWhatIgnoresTheRequest) {
    auto p = StartProgram({Standin("sleeper.exe"), "stubborn", "tree"});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }));
    const std::vector<pid_t> started = ReadPids(dir / "pids.txt");

    StopStartedPrograms(100ms);

    ASSERT_EQ(p->Wait(1000ms), WaitOutcome::Ended);
    EXPECT_EQ(p->Status().code, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return !Running(started[1]); })) << "descendant still runs";
}

TEST_F(ProcessRunnerTest, DroppingTheHandleOfARunningProgramEndsIt) {
    pid_t pid = 0;
    {
        auto p = StartProgram({Standin("sleeper.exe")});
        pid = p->Pid();
        ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    }
    EXPECT_FALSE(Running(pid));
}

TEST_F(ProcessRunnerTest, ClosesOnlyAStartedDescendantOfThatName) {
    ScopedEnv nopids("STANDIN_PIDS", "");
    OutsideProcess outsider({Standin("Sftencdd.exe")});
    EXPECT_FALSE(CloseStartedProgramNamed("Sftencdd.exe"));  // the outsider is not ours

    ScopedEnv ours("STANDIN_PIDS", (dir / "pids.txt").string());
    auto p = StartProgram({Standin("softencode_run.exe")});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    const pid_t hung = ReadPids(dir / "pids.txt").front();

    EXPECT_TRUE(CloseStartedProgramNamed("SFTENCDD.EXE"));
    EXPECT_TRUE(WaitUntil([&] { return !Running(hung); }));
    ASSERT_EQ(p->Wait(1000ms), WaitOutcome::Ended);
    EXPECT_EQ(p->Status().code, 0);
    EXPECT_TRUE(Running(outsider.pid()));
}

}  // namespace
}  // namespace velundra::platform
