#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/batch_file.h"
#include "core/batch_line.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "platform/process_runner.h"
#include "support/fake_view.h"
#include "support/processes.h"
#include "support/test_env.h"
#include "support/x_display.h"

namespace velundra {
namespace {

using namespace std::chrono_literals;
using testing::ReadFile;
using testing::ReadLines;
using testing::ReadPids;
using testing::ScopedEnv;
using testing::Standin;
using testing::TempDir;
using testing::WaitUntil;
using Args = std::vector<std::string>;

// Batch files in a working folder whose name holds blanks, &, % and a non-ASCII letter,
// run through ShellAndWait with the launcher stand-in, so that every path in them is in
// the tool's form (Z:\...).
class BatchFileRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logging is enabled and pointed at main.LOG so that Log() can find the batch progress
        // lines.
        AppSettings.Add();
        Options().Default_Enable_Log = 1;
        RunState.Add();
        MainLog.File((root / "main.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
        std::filesystem::create_directories(work);
    }
    void TearDown() override {
        // The log is made inactive before the settings are cleared. SoftEncodeClosed is reset
        // because the last test expects it to be set.
        MainLog.Active(false);
        AppSettings.Clear();
        RunState.Clear();
        SoftEncodeClosed = false;
    }
    std::string Log() { return ReadFile(root / "main.LOG"); }
    // Each recorded call is one line: the program name and its arguments, joined by |.
    Args Calls() { return ReadLines(root / "calls.txt"); }
    void Put(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    TempDir root;
    // Blanks, &, a % before a digit and a UTF-8 é in this folder name test quoting, doubling and
    // encoding together.
    const std::filesystem::path work = root / "Work & Co 50%1 caf\xC3\xA9";
    testing::FakeView view;
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv out{"STANDIN_OUT", (root / "args.txt").string()};
    ScopedEnv calls{"STANDIN_CALLS", (root / "calls.txt").string()};
    ScopedEnv pids{"STANDIN_PIDS", (root / "pids.txt").string()};
};

TEST_F(BatchFileRunTest, RunsEveryFormInOrder) {
    // *.VOB matches A.vob, b.VOB and c.vob regardless of case, and they are joined in name order
    // A, b, c.
    Put(work / "b.VOB", "bb");
    Put(work / "A.vob", "aa");
    Put(work / "c.vob", "cc");
    std::filesystem::create_directories(work / "SUBTITLES");
    // The target already holds longer data, so the expected aabbcc shows the target is replaced,
    // not appended to.
    Put(work / "SUBTITLES" / "VTS_01_0.VOB", "an older, longer join");
    const auto soft = work / "Soft.bat";
    WriteBatchFile(soft, {BatchLine::Program(Standin("echoargs.exe"))
                              .Text(" -A -P ")
                              .Path(work / "x.ini")
                              .Text(" -o ")
                              .Parameter(2)
                              .Text(" -L")
                              .Parameter(1)
                              .Text(" -N ")});
    const auto bat = work / "Run All.bat";
    WriteBatchFile(
        bat,
        {BatchLine::Program(Standin("echoargs.exe")).Text(" first ").Path(work / "in put.wav"),
         BatchLine::CopyJoin(work, "*.VOB", work / "SUBTITLES" / "VTS_01_0.VOB"),
         BatchLine::Call(soft).Text(" ").Path(work / "3 DELAY.WAV").Text(" ").Path(work / "3.ac3"),
         BatchLine::Program(Standin("echoargs.exe")).Text(" last")});
    ASSERT_EQ(CheckBatchFile(bat), Args{});

    ShellAndWait(Args{bat.string()}, 0);

    const std::string tool = platform::ToolPath(work.string());
    // Soft.bat's %2 became 3.ac3's path, and %1, glued to -L, became 3 DELAY.WAV's path. The Copy
    // line starts no program, so it records no call.
    EXPECT_EQ(Calls(), (Args{"echoargs.exe|first|" + tool + "\\in put.wav",
                             "echoargs.exe|-A|-P|" + tool + "\\x.ini|-o|" + tool + "\\3.ac3|-L" +
                                 tool + "\\3 DELAY.WAV|-N",
                             "echoargs.exe|last"}));
    EXPECT_EQ(ReadFile(work / "SUBTITLES" / "VTS_01_0.VOB"), "aabbcc");  // in name order
    EXPECT_EQ(view.errors, Args{});
    const std::string log = Log();
    EXPECT_NE(log.find("Batch line 2 of Run All.bat joined 3 file(s)"), std::string::npos) << log;
    EXPECT_NE(log.find("ShellandWait batch file done after "), std::string::npos) << log;
}

TEST_F(BatchFileRunTest, AFailingLineIsLoggedAndTheNextOneRuns) {
    Put(work / "kept.VOB", "old");
    const auto bat = work / "fails.bat";
    // The first three lines fail in different ways: a missing program, a join whose folder has no
    // match, and a call of a missing batch file.
    WriteBatchFile(bat, {BatchLine::Program(work / "missing.exe").Text(" x"),
                         BatchLine::CopyJoin(work / "SUBTITLES", "*.VOB", work / "kept.VOB"),
                         BatchLine::Call(work / "missing.bat"),
                         BatchLine::Program(Standin("echoargs.exe")).Text(" ran")});
    {
        ScopedEnv exitCode("STANDIN_EXIT", "3");
        ShellAndWait("\"" + platform::ToolPath(bat.string()) + "\"", 0);
    }
    EXPECT_EQ(Calls(), Args{"echoargs.exe|ran"});
    // A join with nothing to join leaves an existing target as it was.
    EXPECT_EQ(ReadFile(work / "kept.VOB"), "old");
    EXPECT_EQ(view.errors, Args{});
    const std::string log = Log();
    EXPECT_NE(log.find("Batch line 1 of fails.bat failed: Cannot start"), std::string::npos) << log;
    EXPECT_NE(log.find("Batch line 2 of fails.bat failed: no file matches"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Batch line 3 of fails.bat failed: the batch file"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Batch line 4 of fails.bat exit code 3"), std::string::npos) << log;
}

TEST_F(BatchFileRunTest, TheJoinOfSplitStreamsTakesOnlyItsParts) {
    for (const char* name : {"001.pt.002.mpv", "001.PT.001.MPV", "002.pt.001.mpv", "001.mpv"}) {
        // Each file holds characters 7 to 9 of its name. For example, 001.pt.002.mpv holds 002,
        // while 001.mpv, only seven long, holds nothing.
        Put(work / name, std::string(name).substr(7, 3));
    }
    std::filesystem::create_directories(work / "001.pt.003.mpv");  // a folder is no part
    const auto bat = work / "JoinM2V.bat";
    WriteBatchFile(bat, {BatchLine::CopyJoin(work, "*001.pt.*.mpv", work / "001.mpv")});
    ShellAndWait(Args{bat.string()}, 0);
    // *001.pt.*.mpv matches 001.PT.001.MPV and 001.pt.002.mpv, case ignored. It matches neither
    // 002.pt.001.mpv nor the folder. Joined in name order, they give 001 then 002.
    EXPECT_EQ(ReadFile(work / "001.mpv"), "001002");
    // A target that matches its own pattern is not joined into itself.
    WriteBatchFile(bat, {BatchLine::CopyJoin(work, "*.mpv", work / "001.pt.002.mpv")});
    ShellAndWait(Args{bat.string()}, 0);
    // Besides the target, *.mpv matches 001.mpv (001002), 001.PT.001.MPV (001) and 002.pt.001.mpv
    // (001). The result 001002001001 shows the order ignores case, since byte order would put
    // 001.PT first.
    EXPECT_EQ(ReadFile(work / "001.pt.002.mpv"), "001002001001");
}

TEST_F(BatchFileRunTest, ArgumentsOfTheCommandBecomeParameters) {
    const auto bat = work / "args.bat";
    WriteBatchFile(bat, {BatchLine::Program(Standin("echoargs.exe"))
                             .Text(" %")
                             .Parameter(1)
                             .Text("%")
                             .Parameter(2)});
    // The vector form passes a b as one parameter, while the string form needs its quotes. In
    // both, the % signs around the parameters come through single.
    ShellAndWait(Args{bat.string(), "a b", "c"}, 0);
    ShellAndWait("\"" + platform::ToolPath(bat.string()) + "\" \"d e\" f", 0);
    EXPECT_EQ(Calls(), (Args{"echoargs.exe|%a b%c", "echoargs.exe|%d e%f"}));
}

TEST_F(BatchFileRunTest, ABatchFileOutsideTheFormsEndsTheProgramBeforeAnythingRuns) {
    testing::CatchProgramEnd ends;
    const auto bat = work / "bad.bat";
    Put(bat, "\"" + Standin("echoargs.exe") + "\" first\r\ndel *.VOB\r\n");
    EXPECT_THROW(ShellAndWait(Args{bat.string()}, 0), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("bad.bat\", line 2"), std::string::npos) << view.errors[0];
    EXPECT_NE(view.errors[0].find("del *.VOB"), std::string::npos) << view.errors[0];
    EXPECT_FALSE(std::filesystem::exists(root / "calls.txt"));

    view.errors.clear();
    EXPECT_THROW(ShellAndWait(Args{(work / "missing.bat").string()}, 0), ProgramEnded);
    EXPECT_EQ(view.errors.size(), 1u);
}

TEST_F(BatchFileRunTest, AStopEndsTheBatch) {
    const auto bat = work / "long.bat";
    WriteBatchFile(bat, {BatchLine::Program(Standin("sleeper.exe")),
                         BatchLine::Program(Standin("echoargs.exe")).Text(" after")});
    bool stopped = false;
    // While ShellAndWait waits, this stops the started programs once, as soon as the sleeper's
    // single pid is recorded.
    view.onEvents = [&] {
        if (!stopped && ReadPids(root / "pids.txt").size() == 1) {
            stopped = true;
            StopStartedPrograms();
        }
    };
    ShellAndWait(Args{bat.string()}, 0);
    EXPECT_TRUE(stopped);
    // The stop ends the whole batch, so the second line never starts.
    EXPECT_FALSE(std::filesystem::exists(root / "calls.txt"));
    EXPECT_NE(Log().find("long.bat stopped"), std::string::npos) << Log();
}

// The stability test's run: three SoftEncode lines that each hang with a window.
TEST_F(BatchFileRunTest, EveryHangingSoftEncodeOfTheRunIsClosed) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ScopedEnv hang("STANDIN_SOFTENCODE_HANG", "1");
    const auto bat = work / "SoftEncodeTest_Run.bat";
    std::vector<BatchLine> lines;
    for (int k = 1; k <= 3; ++k) {
        lines.push_back(BatchLine::Program(Standin("Sftencdd.exe"))
                            .Text(" -A -P ")
                            .Path(work / "SoftEncodeTest.ini")
                            .Text(" -o ")
                            .Path(work / ("SoftEncodeTest" + std::to_string(k) + ".AC3")));
    }
    WriteBatchFile(bat, lines);
    velundra::Run().SoftTest = true;
    const auto start = std::chrono::steady_clock::now();
    view.onEvents = [&] {
        if (std::chrono::steady_clock::now() - start > 60s) {
            StopStartedPrograms();  // a window never closed: fail, do not hang
        }
    };
    ShellAndWait(Args{bat.string()}, 0);
    // Three pids show all three lines started. The flag shows a window was closed, and the third
    // line still ended with exit code 0.
    EXPECT_TRUE(SoftEncodeClosed);
    EXPECT_EQ(ReadPids(root / "pids.txt").size(), 3u);
    const std::string log = Log();
    EXPECT_NE(log.find("Batch line 3 of SoftEncodeTest_Run.bat exit code 0"), std::string::npos)
        << log;
}

}  // namespace
}  // namespace velundra
