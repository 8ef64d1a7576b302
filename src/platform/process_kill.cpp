/*
 * Turns processes read from the process table into signal targets, signals them and waits for them
 * to end. OpenTargets comes first: SignalTargets and WaitForTargets only use the pidfds and start
 * times it records. A target without a pidfd is known by its id and start time alone, and is
 * checked against the table again each time it is looked at.
 */
#include "platform/process_kill.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace velundra::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// True only while the id still shows the recorded start time and is not gone; a newcomer given the
// same id has another start time and so counts as ended.
bool StillThere(const KillTarget& t) {
    auto now = ReadStat(t.pid);
    return now && now->startTime == t.startTime && !IsGone(*now);
}

// The process seen in the table, if it is still that process and still running.
std::optional<KillTarget> OpenChecked(const ProcInfo& p) {
    KillTarget target;
    target.pid = p.pid;
    target.startTime = p.startTime;
    const int fd = PidfdOpen(p.pid);
    // ENOSYS means the kernel offers no pidfd, so the target keeps -1 and is later signalled by
    // id.
    if (fd < 0 && errno != ENOSYS) {
        return std::nullopt;  // gone already
    }
    target.fd = UniqueFd(fd);
    // Checked after the pidfd is opened, so the handle cannot belong to a process that took the id
    // after the table was read.
    if (!StillThere(target)) {
        return std::nullopt;
    }
    return target;
}

}  // namespace

// Called through syscall(): the C library's own declarations are missing from some of the
// headers in use.
int PidfdOpen(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

void PidfdSignal(int fd, int sig) {
    syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
}

std::vector<KillTarget> OpenTargets(const std::vector<ProcInfo>& processes) {
    std::vector<KillTarget> targets;
    for (const ProcInfo& p : processes) {
        if (IsGone(p)) {
            continue;
        }
        if (auto t = OpenChecked(p)) {
            targets.push_back(std::move(*t));
        }
    }
    return targets;
}

void SignalTargets(const std::vector<KillTarget>& targets, int sig) {
    for (const KillTarget& t : targets) {
        if (t.fd.Valid()) {
            PidfdSignal(t.fd.Get(), sig);
        } else {
            kill(t.pid, sig);
        }
    }
}

void WaitForTargets(const std::vector<KillTarget>& targets, milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::vector<const KillTarget*> left;
    for (const KillTarget& t : targets) {
        left.push_back(&t);
    }
    while (!left.empty()) {
        auto remaining = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0) {
            return;
        }
        std::vector<pollfd> fds;
        bool polling = false;  // some target has no pidfd and is looked at in short steps
        for (const KillTarget* t : left) {
            if (t->fd.Valid()) {
                fds.push_back({t->fd.Get(), POLLIN, 0});
            } else {
                polling = true;
            }
        }
        // Targets without a pidfd are looked at every 10 ms at most; with pidfds only, poll sleeps
        // the whole remaining time. With 300 ms left and one id-only target, wait is 10.
        const int wait = static_cast<int>(polling ? std::min<long long>(remaining, 10) : remaining);
        if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) {
            return;
        }
        std::size_t k = 0;
        std::vector<const KillTarget*> still;
        for (const KillTarget* t : left) {
            // fds was filled in the order of left, so k walks it in step; any revents counts as
            // ended.
            const bool ended = t->fd.Valid() ? fds[k++].revents != 0 : !StillThere(*t);
            if (!ended) {
                still.push_back(t);
            }
        }
        left = std::move(still);
    }
}

}  // namespace velundra::platform
