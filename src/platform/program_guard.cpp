#include "platform/program_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/quiet_fork.h"

namespace velundra::platform {
namespace {

// More programs than ever run at once; a group beyond it is left to its parent-death signal.
constexpr int kMaxGroups = 4096;

struct Guard {
    std::mutex lock;
    int socket{-1};
    pid_t pid{0};
    pid_t owner{0};             // the process the guard watches
    std::vector<pid_t> groups;  // what the guard holds
};

Guard& TheGuard() {
    static Guard guard;
    return guard;
}

// The guard itself, in the forked copy of this process: only calls that are safe after a
// fork of a process with threads. Records are group ids, negative to forget one.
[[noreturn]] void GuardMain(int fd) {
    pid_t groups[kMaxGroups];
    int count = 0;
    while (true) {
        std::int32_t record = 0;
        std::size_t got = 0;
        while (got < sizeof record) {
            const ssize_t n = read(fd, reinterpret_cast<char*>(&record) + got, sizeof record - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        if (got < sizeof record) {
            break;  // our end: the connection closed
        }
        if (record > 0 && count < kMaxGroups) {
            groups[count++] = record;
        } else if (record < 0) {
            for (int k = 0; k < count; ++k) {
                if (groups[k] == -record) {
                    groups[k] = groups[--count];
                    break;
                }
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        kill(-groups[k], SIGKILL);
    }
    _exit(0);
}

bool StartGuard(Guard& guard) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    const pid_t pid = ForkWithSignalsBlocked();
    if (pid == 0) {
        setsid();
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM}) {
            sigaction(sig, &ignore, nullptr);
        }
        // Nothing of ours stays open in it (a pipe a test runner reads would wait for it).
        const int keep = fcntl(ends[1], F_DUPFD, 3);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) {
            dup2(null, fd);
        }
        close_range(3, static_cast<unsigned>(keep - 1), 0);
        close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        GuardMain(keep);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return false;
    }
    guard.socket = ends[0];
    guard.pid = pid;
    guard.owner = getpid();
    return true;
}

bool Send(Guard& guard, std::int32_t record) {
    return send(guard.socket, &record, sizeof record, MSG_NOSIGNAL) ==
           static_cast<ssize_t>(sizeof record);
}

// A guard that was ended from outside: reaped, and a new one holds the groups.
void Restart(Guard& guard) {
    if (guard.socket >= 0) {
        close(guard.socket);
        guard.socket = -1;
        waitpid(guard.pid, nullptr, WNOHANG);
    }
    if (!StartGuard(guard)) {
        return;
    }
    for (pid_t group : guard.groups) {
        if (!Send(guard, group)) {
            return;
        }
    }
}

// A forked copy of us that starts programs has a guard of its own: the one it inherited
// watches the process it was copied from.
void DropInheritedGuard(Guard& guard) {
    if (guard.socket >= 0 && guard.owner != getpid()) {
        close(guard.socket);
        guard.socket = -1;
        guard.pid = 0;
        guard.groups.clear();
    }
}

// The guard never writes: its end turns readable (or hung up) only when it has ended. A
// failed look says nothing: a live guard replaced would end every program it holds.
bool GuardEnded(const Guard& guard) {
    pollfd fd{guard.socket, POLLIN | POLLRDHUP, 0};
    return poll(&fd, 1, 0) > 0;
}

}  // namespace

void StartProgramGuard() {
    Guard& guard = TheGuard();
    const std::lock_guard<std::mutex> hold(guard.lock);
    DropInheritedGuard(guard);
    if (guard.socket < 0 || GuardEnded(guard)) {
        Restart(guard);
    }
}

void GuardProgramGroup(pid_t group) {
    Guard& guard = TheGuard();
    const std::lock_guard<std::mutex> hold(guard.lock);
    DropInheritedGuard(guard);
    try {
        guard.groups.push_back(group);
    } catch (...) {
        return;
    }
    if (guard.socket < 0 || !Send(guard, group)) {
        Restart(guard);
    }
}

void ForgetProgramGroup(pid_t group) {
    Guard& guard = TheGuard();
    const std::lock_guard<std::mutex> hold(guard.lock);
    auto it = std::find(guard.groups.begin(), guard.groups.end(), group);
    if (it == guard.groups.end()) {
        return;
    }
    guard.groups.erase(it);
    if (guard.socket >= 0 && !Send(guard, -group)) {
        Restart(guard);
    }
}

pid_t ProgramGuardPid() {
    Guard& guard = TheGuard();
    const std::lock_guard<std::mutex> hold(guard.lock);
    return guard.pid;
}

}  // namespace velundra::platform
