#include "platform/program_record.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <set>
#include <utility>
#include <sstream>
#include <vector>

#include "platform/process_kill.h"
#include "platform/process_table.h"

namespace velundra::platform {
namespace {

constexpr std::chrono::milliseconds kEndWait{2000};

std::filesystem::path& Record() {
    static std::filesystem::path file;
    return file;
}

struct Recorded {
    pid_t pid{0};
    unsigned long long startTime{0};
};

std::vector<Recorded> ReadRecord(const std::filesystem::path& file) {
    std::vector<Recorded> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Recorded r;
        long pid = 0;
        if (words >> pid >> r.startTime && pid > 1) {
            r.pid = static_cast<pid_t>(pid);
            lines.push_back(r);
        }
    }
    return lines;
}

// The recorded programs' processes that still run: the program itself when it is still the
// same process, the members of its group that started after it (a group id stays taken as
// long as a member lives, so they are its own), and everything below them.
std::vector<ProcInfo> Leftovers(const std::vector<Recorded>& recorded) {
    const std::vector<ProcInfo> table = ReadProcessTable();
    std::set<pid_t> members;
    for (const Recorded& r : recorded) {
        bool reused = false;
        for (const ProcInfo& p : table) {
            reused = reused || (p.pid == r.pid && p.startTime != r.startTime);
        }
        if (reused) {
            continue;
        }
        for (const ProcInfo& p : table) {
            if ((p.pid == r.pid || p.pgid == r.pid) && p.startTime >= r.startTime) {
                members.insert(p.pid);
            }
        }
    }
    members = WithDescendants(table, std::move(members));
    members.erase(getpid());
    std::vector<ProcInfo> found;
    for (const ProcInfo& p : table) {
        if (members.count(p.pid) != 0) {
            found.push_back(p);
        }
    }
    return found;
}

}  // namespace

void SetProgramRecord(const std::filesystem::path& file) {
    Record() = file;
}

const std::filesystem::path& ProgramRecord() {
    return Record();
}

void RecordStartedProgram(const std::filesystem::path& file, pid_t pid, const std::string& program) {
    const std::optional<ProcInfo> stat = ReadStat(pid);
    if (file.empty() || !stat) {
        return;
    }
    const std::string line =
        std::to_string(pid) + " " + std::to_string(stat->startTime) + " " + program + "\n";
    // One write of one line: records of programs started one after the other never mix.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
    close(fd);
}

std::size_t EndRecordedPrograms(const std::filesystem::path& file) {
    const std::vector<Recorded> recorded = ReadRecord(file);
    if (recorded.empty()) {
        return 0;
    }
    const std::vector<KillTarget> targets = OpenTargets(Leftovers(recorded));
    SignalTargets(targets, SIGKILL);
    WaitForTargets(targets, kEndWait);
    return targets.size();
}

}  // namespace velundra::platform
