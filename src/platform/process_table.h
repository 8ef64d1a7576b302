#pragma once

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velundra::platform {

// The whole of a small /proc file; nullopt when it cannot be read. Any process may end and
// be reaped between the open and the read, which then fails: every failure means "that
// process is gone", never an error of ours.
std::optional<std::string> ReadProcFile(const std::string& path);

struct ProcInfo {
    pid_t pid{0};
    pid_t ppid{0};
    pid_t pgid{0};
    char state{'?'};
    unsigned long long startTime{0};  // distinguishes a process from a later one with its id
};

// What /proc/<pid>/stat says of the process; nullopt when it is gone.
std::optional<ProcInfo> ReadStat(pid_t pid);

// The short name the kernel keeps of a process (its first 15 characters); nullopt when gone.
std::optional<std::string> ReadComm(pid_t pid);
// The argument list of a process; empty when gone.
std::vector<std::string> ReadCmdline(pid_t pid);

// Ended, but not reaped yet (or being reaped).
bool IsGone(const ProcInfo& p);

// Every process that could be read.
std::vector<ProcInfo> ReadProcessTable();

// The members with every process of the table that descends from one of them by parent link.
std::set<pid_t> WithDescendants(const std::vector<ProcInfo>& table, std::set<pid_t> members);

// The given processes and every process descending from them: by parent link, and by
// membership of their process groups, which keeps descendants whose parent has already
// gone. The roots must be unreaped children of ours, so that their ids are still theirs.
std::vector<ProcInfo> TreeOf(const std::set<pid_t>& roots);

}  // namespace velundra::platform
