// Outside programs do not outlive the process that started them, however it ends, and a
// later job ends what a record names that still runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "platform/program_guard.h"
#include "platform/program_record.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

using namespace std::chrono_literals;
using testing::AllEndWithin;
using testing::OutsideProcess;
using testing::ReadPids;
using testing::Running;
using testing::ScopedEnv;
using testing::Standin;
using testing::TempDir;
using testing::WaitUntil;

// A starter held up right after it forks, as a busy machine may hold it: until its new child
// either waits, still a copy of the starter, or has become a program that has run and
// started its own child (then it stays held until it is killed, 20 s at most). Plain system
// calls only: it runs inside fork().
char heldPids[4096];
std::size_t heldPrograms = 0;

// A small file's bytes into buffer, ended by a 0; their number.
std::size_t ReadSmall(const char* path, char* buffer, std::size_t size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    if (fd >= 0) {
        ssize_t n = 0;
        while (got + 1 < size && (n = read(fd, buffer + got, size - 1 - got)) > 0) {
            got += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    buffer[got] = '\0';
    return got;
}

// A child that sleeps, or has ended, while it still runs our own program file.
bool WaitsAsOurCopy(const char* pid) {
    char path[64];
    char stat[1024];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    ReadSmall(path, stat, sizeof stat);
    const char* paren = std::strrchr(stat, ')');
    if (paren == nullptr || paren[1] == '\0' || (paren[2] != 'S' && paren[2] != 'Z')) {
        return false;
    }
    char ours[4096];
    char theirs[4096];
    std::snprintf(path, sizeof path, "/proc/%s/exe", pid);
    const ssize_t a = readlink("/proc/self/exe", ours, sizeof ours);
    const ssize_t b = readlink(path, theirs, sizeof theirs);
    return a > 0 && a == b && std::memcmp(ours, theirs, static_cast<std::size_t>(a)) == 0;
}

void HoldAfterFork() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/children", syscall(SYS_gettid));
    timespec step{0, 5'000'000};
    for (int k = 0; k < 4000; ++k, nanosleep(&step, nullptr)) {
        char text[4096];
        const std::size_t length = ReadSmall(heldPids, text, sizeof text);
        if (static_cast<std::size_t>(std::count(text, text + length, '\n')) >= heldPrograms) {
            continue;  // the program ran before we were back: held until killed
        }
        ReadSmall(path, text, sizeof text);
        bool waiting = true;
        char* rest = nullptr;
        for (char* pid = strtok_r(text, " \n", &rest); pid != nullptr && waiting;
             pid = strtok_r(nullptr, " \n", &rest)) {
            waiting = WaitsAsOurCopy(pid);
        }
        if (waiting) {
            return;
        }
    }
}

// A starter held up the moment it let its program run, until it is killed (20 s at most): by
// then the program's group must be in the guard's hands.
void HoldUntilKilled() {
    timespec left{20, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

class ProgramGuardTest : public ::testing::Test {
protected:
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    TempDir dir;
    ScopedEnv pids{"STANDIN_PIDS", (dir / "pids.txt").string()};
};

// The starter is a copy of this test process that starts a program whose child, like an
// encoder's, does not watch its parent, and waits; it is then killed as a user's kill -9
// would. Neither the program (its parent-death signal) nor its child (the guard ends the
// program's group) may be left, even when the starter is killed the moment it has forked or
// the moment it has let the program run.
TEST_F(ProgramGuardTest, AKilledStarterLeavesNoProgramRunning) {
    enum class Before { Nothing, HeldAfterFork, HeldOnceLetRun, GuardEnded };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::size_t processes;  // those of a program started first included
        Before before;
    } cases[] = {
        {"a program alone", {Standin("sleeper.exe"), "deaf"}, 1, Before::Nothing},
        {"a program and its child", {Standin("sleeper.exe"), "deaf", "tree"}, 2, Before::Nothing},
        {"one that ignores SIGTERM", {Standin("sleeper.exe"), "deaf", "stubborn", "tree"}, 2,
         Before::Nothing},
        {"a program and its child, its starter held up after the fork",
         {Standin("sleeper.exe"), "deaf", "tree"}, 2, Before::HeldAfterFork},
        {"a program and its child, its starter held up once it let the program run",
         {Standin("sleeper.exe"), "deaf", "tree"}, 2, Before::HeldOnceLetRun},
        {"a program and its child, started after the guard was ended from outside",
         {Standin("sleeper.exe"), "deaf", "tree"}, 3, Before::GuardEnded},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "pids.txt");
        const pid_t starter = fork();
        if (starter == 0) {
            try {
                std::unique_ptr<Process> first;
                StartOptions options;
                if (c.before == Before::HeldAfterFork) {
                    std::snprintf(heldPids, sizeof heldPids, "%s", (dir / "pids.txt").c_str());
                    heldPrograms = c.processes;
                    pthread_atfork(nullptr, &HoldAfterFork, nullptr);
                } else if (c.before == Before::HeldOnceLetRun) {
                    options.onceLetRun = &HoldUntilKilled;
                } else if (c.before == Before::GuardEnded) {
                    first = StartProgram({Standin("sleeper.exe"), "deaf"});
                    const pid_t guard = ProgramGuardPid();
                    if (guard <= 0 || kill(guard, SIGKILL) != 0 || !AllEndWithin({guard}, 20s)) {
                        _exit(1);
                    }
                }
                auto program = StartProgram(c.args, options);
                pause();
            } catch (...) {
            }
            _exit(1);
        }
        ASSERT_GT(starter, 0);
        ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == c.processes; }))
            << c.name;
        const std::vector<pid_t> started = ReadPids(dir / "pids.txt");
        ASSERT_EQ(kill(starter, SIGKILL), 0);
        waitpid(starter, nullptr, 0);
        EXPECT_TRUE(AllEndWithin(started, 2s)) << c.name << ": a program outlived its starter";
        for (pid_t pid : started) {
            kill(pid, SIGKILL);  // a failed check must not leave them running
        }
    }
}

// A record a killed job left: what it names that still runs is ended, what it does not name
// and a process that only took a recorded id later are not.
TEST_F(ProgramGuardTest, AJobEndsWhatTheRecordOfItsFolderNamesAndNothingElse) {
    const std::filesystem::path record = dir / "record.txt";
    // A program that started a child and ended: the child is left in the program's group.
    OutsideProcess gone({"/usr/bin/setsid", "/bin/sh", "-c", "\"$0\" deaf & exit 0",
                         Standin("sleeper.exe")});
    // A program still running with its child.
    OutsideProcess running({"/usr/bin/setsid", Standin("sleeper.exe"), "deaf", "tree"});
    // Not recorded.
    OutsideProcess outsider({Standin("sleeper.exe")});
    ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 4; }));
    const std::vector<pid_t> pids = ReadPids(dir / "pids.txt");
    RecordStartedProgram(record, gone.pid(), "gone.exe");
    RecordStartedProgram(record, running.pid(), "running.exe");
    // The id of the outsider with another start time: an id taken again by a newcomer.
    std::ofstream(record, std::ios::app) << outsider.pid() << " 1 reused.exe\n";
    gone.Wait();

    // The three sleepers, and whatever short pauses they were running just then.
    EXPECT_GE(EndRecordedPrograms(record), 3u);

    std::vector<pid_t> recorded;
    for (pid_t pid : pids) {
        if (pid != outsider.pid()) {
            recorded.push_back(pid);
        }
    }
    EXPECT_TRUE(AllEndWithin(recorded, 2s)) << "a recorded program still runs";
    EXPECT_TRUE(Running(outsider.pid()));
    EXPECT_EQ(EndRecordedPrograms(dir / "no record.txt"), 0u);
}

TEST_F(ProgramGuardTest, TheRunnerRecordsWhatItStartsWhileARecordIsSet) {
    const std::filesystem::path record = dir / "record.txt";
    SetProgramRecord(record);
    auto first = StartProgram({Standin("sleeper.exe")});
    SetProgramRecord({});
    auto second = StartProgram({Standin("sleeper.exe")});
    const std::vector<std::string> lines = testing::ReadLines(record);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(std::to_string(first->Pid()) + " ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("sleeper.exe"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace velundra::platform
