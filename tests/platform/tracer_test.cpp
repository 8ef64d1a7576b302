#include "platform/tracer.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
    EXPECT_EQ(OnErrorLeave(kProc, []() -> int { throw std::runtime_error("left"); }), 0);
    EXPECT_EQ(view.errors.size(), 2u);
}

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
