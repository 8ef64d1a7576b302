#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/process_runner.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

using namespace std::chrono_literals;
using testing::ReadPids;
using testing::ScopedEnv;
using testing::Standin;
using testing::TempDir;
using testing::WaitUntil;

bool ProcessExists(pid_t pid) {
    return std::filesystem::exists("/proc/" + std::to_string(pid));
}

// A program handed a job over to outlives the job's stop and is reaped once it ends.
TEST(StartIndependentProgram, OutlivesAStopAndLeavesNoZombie) {
    TempDir dir;
    ScopedEnv launcher("VELUNDRA_LAUNCHER", "");
    ScopedEnv pids("STANDIN_PIDS", (dir / "pids.txt").string());
    StartIndependentProgram({Standin("sleeper.exe")});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 1; }));
    const pid_t pid = ReadPids(dir / "pids.txt").front();
    EXPECT_EQ(getsid(pid), pid);  // a session of its own, away from our process group

    StopStartedPrograms(200ms);
    EXPECT_TRUE(testing::Running(pid));

    kill(pid, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(pid); }));
}

TEST(StartIndependentProgram, AMissingProgramIsAnError) {
    TempDir dir;
    ScopedEnv launcher("VELUNDRA_LAUNCHER", Standin("launcher"));
    EXPECT_THROW(StartIndependentProgram({(dir / "Missing.exe").string()}), ProgramStartError);
    EXPECT_THROW(StartIndependentProgram({}), ProgramStartError);
}

}  // namespace
}  // namespace velundra::platform
