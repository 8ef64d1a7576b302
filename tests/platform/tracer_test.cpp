/*
 * Tests the error handlers that run a statement for a named procedure, and the tracer that logs
 * entry and exit. Each handler catches what the statement throws and reports it, then ends the
 * program, runs the statement again, goes on, or leaves with a default result. CurrentError turns
 * the exception in flight into a number and a description. Reports go to the error log writer, or
 * to the standard error when no writer takes them; the fixture's FakeView collects the reports and
 * hands out the retry answers.
 */
#include "platform/tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

const Proc kProc{"TestModule", "TestProcedure"};

class TracerTest : public ::testing::Test {
protected:
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
};

TEST_F(TracerTest, KindEndReportsAndEndsTheProgram) {
    bool after = false;
    EXPECT_THROW(OnErrorEnd(kProc,
                            [&] {
                                throw VError(53, "File not found");
                                after = true;
                            }),
                 ProgramEnded);
    EXPECT_FALSE(after);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("Error 53 (File not found) in TestModule.TestProcedure"),
              std::string::npos);
}

TEST_F(TracerTest, KindEndPassesResultsThrough) {
    EXPECT_EQ(OnErrorEnd(kProc, [] { return 42; }), 42);
    EXPECT_TRUE(view.errors.empty());
}

// Answers are used in order, one per failure: run 1 fails and gets 1, run 2 fails and gets 1, run
// 3 fails and gets 0, so the handler stops and returns false after three reports.
TEST_F(TracerTest, RetryRunsTheStatementAgainWhileTheAnswerIsNonZero) {
    view.retryAnswers = {1, 1, 0};
    int runs = 0;
    bool done = OnErrorRetry(kProc, [&] {
        ++runs;
        throw std::runtime_error("keeps failing");
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(runs, 3);  // first run, two retries, then the answer 0 gives up
    EXPECT_EQ(view.errors.size(), 3u);
}

TEST_F(TracerTest, RetrySucceedsOnceTheFaultIsGone) {
    view.retryAnswers = {1};
    int runs = 0;
    EXPECT_TRUE(OnErrorRetry(kProc, [&] {
        if (++runs == 1) {
            throw std::runtime_error("transient");
        }
    }));
    EXPECT_EQ(runs, 2);
}

// Every answer asks again, so only the handler's own limit stops it: the first run plus
// kMaxRetries retries.
TEST_F(TracerTest, RetryIsBounded) {
    view.retryAnswers = std::vector<int>(100, 1);
    int runs = 0;
    EXPECT_FALSE(OnErrorRetry(kProc, [&] {
        ++runs;
        throw std::runtime_error("never recovers");
    }));
    EXPECT_EQ(runs, kMaxRetries + 1);
}

TEST_F(TracerTest, ResumeNextAndLeaveReportAndGoOn) {
    int next = 0;
    OnErrorResumeNext(kProc, [] { throw std::runtime_error("skipped"); });
    next = 1;
    EXPECT_EQ(next, 1);
    // When the statement throws, OnErrorLeave gives back a default-made result, 0 for int.
    EXPECT_EQ(OnErrorLeave(kProc, []() -> int { throw std::runtime_error("left"); }), 0);
    EXPECT_EQ(view.errors.size(), 2u);
}

// out_of_range gives 9, filesystem_error 75, runtime_error 5, and a VError keeps its own number;
// CurrentError reads the exception being handled, so it is called inside the catch block.
TEST_F(TracerTest, StandardErrorsGetClassicNumbers) {
    struct Case {
        std::function<void()> raise;
        long number;
    } cases[] = {
        {[] { throw std::out_of_range("x"); }, 9},
        {[] { throw std::filesystem::filesystem_error("x", std::error_code()); }, 75},
        {[] { throw std::runtime_error("x"); }, 5},
        {[] { throw VError(457, "dup"); }, 457},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
        } catch (...) {
            EXPECT_EQ(CurrentError().number, c.number);
        }
    }
}

// A full disk once read "Input/output error" with nothing about space: it is named, and where.
TEST(CurrentError, AFullDiskIsSaidWithItsFolder) {
    namespace fs = std::filesystem;
    struct Case {
        std::error_code code;
        fs::path target;
        std::string start;
    } cases[] = {
        {std::make_error_code(std::errc::no_space_on_device), "/work/out/VTS_01_1.VOB",
         "No space left on the disk of /work/out: "},
        {std::error_code(EDQUOT, std::generic_category()), "/home/u/out/x.iso",
         "No space left on the disk of /home/u/out: "},
        // An input/output error on a disk with room is only that.
        {std::make_error_code(std::errc::io_error), fs::temp_directory_path() / "x.vob",
         "Path/File access error: "},
        {std::make_error_code(std::errc::permission_denied), "/work/out/x.vob",
         "Path/File access error: "},
    };
    // The folder named comes from the second path: for /work/out/VTS_01_1.VOB the text begins with
    // its parent /work/out, and the source path plays no part in that prefix.
    for (const Case& c : cases) {
        try {
            throw fs::filesystem_error("cannot copy file", "/disc/source.vob", c.target, c.code);
        } catch (...) {
            const ErrorInfo error = CurrentError();
            EXPECT_EQ(error.number, 75);
            EXPECT_EQ(error.description.rfind(c.start, 0), 0u) << error.description;
        }
    }
    // A system_error carries no path, so the full-disk wording has no folder and runs straight
    // into the exception's own text.
    try {
        throw std::system_error(ENOSPC, std::generic_category(), "cannot write /work/out/x.IFO");
    } catch (...) {
        EXPECT_EQ(CurrentError().description.rfind("No space left on the disk: cannot write", 0), 0u);
    }
}

// The report of an error goes to the main log; one that no log takes (none installed, the log
// switched off by an earlier failure, the log failing now) reaches the person on the standard
// error, as no box shows it in an automated start. Such a report once went nowhere.
TEST_F(TracerTest, AReportNoLogTookGoesToTheStandardError) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> writer;
        bool onStandardError;
    };
    const Case cases[] = {
        {"the log took it", [](const std::string&) { return true; }, false},
        {"the log was switched off", [](const std::string&) { return false; }, true},
        {"the log failed", [](const std::string&) -> bool { throw std::runtime_error("full"); },
         true},
        {"no log", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row installs its writer before the report and removes it after, so no writer
        // carries over to the next row or test.
        SetErrorLogWriter(c.writer);
        ::testing::internal::CaptureStderr();
        OnErrorResumeNext(kProc, [] { throw VError(53, "File not found"); });
        const std::string told = ::testing::internal::GetCapturedStderr();
        SetErrorLogWriter(nullptr);
        if (c.onStandardError) {
            EXPECT_EQ(told.rfind("Velundra: Error 53 (File not found) in "
                                 "TestModule.TestProcedure, line ",
                                 0),
                      0u)
                << told;
            // One newline: the whole report is a single line.
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        } else {
            EXPECT_EQ(told, "");
        }
    }
}

// TraceEnter takes the procedure, then the module, and writes "> Module.procedure"; TraceExit
// writes "< procedure", each line ending in CRLF. The inner scope ends the tracer so the file is
// complete before it is read, and a tracer made with no path traces nothing.
TEST(TracerFile, TracesEntryAndExitOnlyWhenSwitchedOn) {
    testing::TempDir dir;
    {
        ProcedureTracer tracer(dir / "trace.txt");
        ASSERT_TRUE(tracer.Tracing());
        tracer.TraceEnter("getstring", "CloseDown");
        tracer.TraceExit("getstring");
    }
    EXPECT_EQ(testing::ReadFile(dir / "trace.txt"), "> CloseDown.getstring\r\n< getstring\r\n");
    ProcedureTracer off;
    EXPECT_FALSE(off.Tracing());
}

TEST(TracerScope, NoExitNoticeWhenAnErrorLeaves) {
    testing::TempDir dir;
    testing::ScopedEnv env("VELUNDRA_TRACE", (dir / "trace.txt").string());
    // The file comes from VELUNDRA_TRACE; the first statement throws, so its entry line is
    // followed by an error line and no exit line, while the second runs through and gets both.
    CreateTracer();
    testing::FakeView view;
    OnErrorLeave(kProc, [] { throw std::runtime_error("boom"); });
    OnErrorLeave(kProc, [] {});
    {
        testing::ScopedEnv unset("VELUNDRA_TRACE", "");
        CreateTracer();  // closes the trace file
    }
    std::string trace = testing::ReadFile(dir / "trace.txt");
    EXPECT_EQ(trace.find("> TestModule.TestProcedure\r\n! Error"), 0u) << trace;
    EXPECT_NE(trace.find("> TestModule.TestProcedure\r\n< TestProcedure\r\n"), std::string::npos);
}

}  // namespace
}  // namespace velundra
