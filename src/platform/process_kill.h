#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

#include "platform/process_table.h"
#include "platform/unique_fd.h"

namespace velundra::platform {

// A process to signal: through its pidfd, which cannot reach a newcomer with the same id,
// or, where the kernel offers no pidfd, by its id once its start time has been checked.
struct KillTarget {
    UniqueFd fd;
    pid_t pid{0};
    unsigned long long startTime{0};
};

// The processes of the table that are still the processes seen there and still running.
std::vector<KillTarget> OpenTargets(const std::vector<ProcInfo>& processes);
void SignalTargets(const std::vector<KillTarget>& targets, int sig);
// Waits until every target has ended (its pidfd turns readable, or without one it is seen
// gone in /proc) or the time is up.
void WaitForTargets(const std::vector<KillTarget>& targets, std::chrono::milliseconds limit);

// The pidfd of a process, or -1 (errno set) when there is none.
int PidfdOpen(pid_t pid);
void PidfdSignal(int fd, int sig);

}  // namespace velundra::platform
