#include "platform/process_table.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/processes.h"

namespace velundra::platform {
namespace {

using testing::Running;
using testing::WaitUntil;

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    return pid;
}

// A file that opens but cannot be read fails the way a /proc file of a process reaped
// between the open and the read does; the stream reader threw there.
TEST(ProcessTable, AFileThatCannotBeReadMeansGoneNotAnError) {
    EXPECT_EQ(ReadProcFile("/proc"), std::nullopt);  // opens, then EISDIR on the read
    EXPECT_EQ(ReadProcFile("/proc/no-such-process/stat"), std::nullopt);
    auto own = ReadProcFile("/proc/self/stat");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->rfind(std::to_string(getpid()) + " (", 0), 0u) << *own;
}

TEST(ProcessTable, StatFollowsAProcessToItsEnd) {
    const pid_t child = Spawn({"/bin/sh", "-c", "exit 0"});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitUntil([&] {
        auto info = ReadStat(child);
        return info && IsGone(*info);
    }));  // ended, not reaped: still listed
    auto zombie = ReadStat(child);
    ASSERT_TRUE(zombie);
    EXPECT_EQ(zombie->ppid, getpid());
    EXPECT_GT(zombie->startTime, 0u);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(ReadStat(child), std::nullopt);
}

TEST(ProcessTable, TreeKeepsDescendantsWhoseParentHasGone) {
    // The root, in a group of its own, leaves a sleeper behind whose parent (a subshell)
    // has ended; only the group still ties it to the root.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::string sh = "/bin/sh", c = "-c", script = "(sleep 30 &); exec sleep 30";
    char* argv[] = {sh.data(), c.data(), script.data(), nullptr};
    pid_t root = -1;
    ASSERT_EQ(posix_spawn(&root, argv[0], nullptr, &attr, argv, environ), 0);
    posix_spawnattr_destroy(&attr);

    std::vector<ProcInfo> tree;
    const bool found = WaitUntil([&] {
        tree = TreeOf({root});
        return tree.size() == 2 && tree[0].ppid != root && tree[1].ppid != root;
    });
    for (const ProcInfo& p : tree) {
        if (p.pid != root) {
            kill(p.pid, SIGKILL);
        }
    }
    kill(root, SIGKILL);
    waitpid(root, nullptr, 0);
    EXPECT_TRUE(found) << tree.size();
}

}  // namespace
}  // namespace velundra::platform
