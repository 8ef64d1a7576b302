#include "platform/process_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace velundra::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Called through syscall(): the C library's own declarations are missing from some of the
// headers in use.
int PidfdOpen(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

void PidfdSignal(int fd, int sig) {
    syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           EqualsIgnoreCase(text.substr(text.size() - tail.size()), tail);
}

std::string_view BaseName(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The programs started and not yet reaped. Only their process ids are safe to signal by
// number: a child that has not been reaped keeps its id (and its process group id) reserved.
std::vector<Process*>& Started() {
    static std::vector<Process*> list;
    return list;
}

void Forget(Process* p) {
    auto& list = Started();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

struct ProcInfo {
    pid_t pid{0};
    pid_t ppid{0};
    pid_t pgid{0};
    char state{'?'};
    unsigned long long startTime{0};  // distinguishes a process from a later one with its id
    std::string comm;
};

std::optional<ProcInfo> ReadStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t open = text.find('(');
    std::size_t close = text.rfind(')');  // the name itself may hold parentheses
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    ProcInfo info;
    info.pid = pid;
    info.comm = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 1));
    std::vector<std::string> fields{std::istream_iterator<std::string>(rest),
                                    std::istream_iterator<std::string>()};
    if (fields.size() < 20 || fields[0].empty()) {
        return std::nullopt;
    }
    info.state = fields[0][0];
    info.ppid = static_cast<pid_t>(std::strtol(fields[1].c_str(), nullptr, 10));
    info.pgid = static_cast<pid_t>(std::strtol(fields[2].c_str(), nullptr, 10));
    info.startTime = std::strtoull(fields[19].c_str(), nullptr, 10);
    return info;
}

std::vector<std::string> ReadCmdline(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::vector<ProcInfo> ReadProcessTable() {
    std::vector<ProcInfo> table;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) {
        return table;
    }
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && end != nullptr && *end == '\0') {
            if (auto info = ReadStat(static_cast<pid_t>(pid))) {
                table.push_back(*info);
            }
        }
    }
    closedir(dir);
    return table;
}

bool IsGone(const ProcInfo& p) {
    return p.state == 'Z' || p.state == 'X';
}

// The given (unreaped) started programs and every process descending from them: by parent
// link, and by membership of their process groups, which keeps descendants whose parent
// has already gone.
std::vector<ProcInfo> TreeOf(const std::set<pid_t>& roots) {
    std::vector<ProcInfo> table = ReadProcessTable();
    std::set<pid_t> members;
    for (const ProcInfo& p : table) {
        if (roots.count(p.pid) != 0 || roots.count(p.pgid) != 0) {
            members.insert(p.pid);
        }
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcInfo& p : table) {
            if (members.count(p.pid) == 0 && members.count(p.ppid) != 0) {
                members.insert(p.pid);
                grew = true;
            }
        }
    }
    std::vector<ProcInfo> tree;
    for (const ProcInfo& p : table) {
        if (members.count(p.pid) != 0) {
            tree.push_back(p);
        }
    }
    return tree;
}

std::set<pid_t> RunningRoots() {
    std::set<pid_t> roots;
    for (Process* p : Started()) {
        roots.insert(p->Pid());
    }
    return roots;
}

// A pidfd for the process seen in the table, or -1 when it has gone or its id now belongs
// to another process. Signals then go through the pidfd, so they cannot reach a newcomer.
int OpenChecked(const ProcInfo& p) {
    int fd = PidfdOpen(p.pid);
    if (fd < 0) {
        return -1;
    }
    auto now = ReadStat(p.pid);
    if (!now || now->startTime != p.startTime || IsGone(*now)) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Target {
    int fd;
    pid_t pid;
};

std::vector<Target> OpenTargets(const std::vector<ProcInfo>& tree) {
    std::vector<Target> targets;
    for (const ProcInfo& p : tree) {
        if (IsGone(p)) {
            continue;
        }
        int fd = OpenChecked(p);
        if (fd >= 0) {
            targets.push_back({fd, p.pid});
        }
    }
    return targets;
}

void CloseTargets(std::vector<Target>& targets) {
    for (Target& t : targets) {
        close(t.fd);
    }
    targets.clear();
}

void Signal(const std::vector<Target>& targets, int sig) {
    for (const Target& t : targets) {
        PidfdSignal(t.fd, sig);
    }
}

// Waits until every target has ended (a pidfd turns readable) or the time is up.
void WaitForTargets(const std::vector<Target>& targets, milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::vector<pollfd> fds;
    for (const Target& t : targets) {
        fds.push_back({t.fd, POLLIN, 0});
    }
    while (!fds.empty()) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return;
        }
        int n = poll(fds.data(), fds.size(), static_cast<int>(left));
        if (n < 0 && errno != EINTR) {
            return;
        }
        fds.erase(
            std::remove_if(fds.begin(), fds.end(), [](const pollfd& f) { return f.revents != 0; }),
            fds.end());
        for (pollfd& f : fds) {
            f.revents = 0;
        }
    }
}

void EndTrees(const std::set<pid_t>& roots, milliseconds grace) {
    if (roots.empty()) {
        return;
    }
    std::vector<Target> targets = OpenTargets(TreeOf(roots));
    Signal(targets, SIGTERM);
    WaitForTargets(targets, grace);
    CloseTargets(targets);
    // A process may start another while it winds down, so look again until nothing is left.
    for (int round = 0; round < 5; ++round) {
        targets = OpenTargets(TreeOf(roots));
        if (targets.empty()) {
            return;
        }
        Signal(targets, SIGKILL);
        WaitForTargets(targets, milliseconds(500));
        CloseTargets(targets);
    }
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view text) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    if (i == n) {
        return args;
    }
    // The program name: backslashes are plain characters and a quoted name ends at the
    // next quote, whatever follows it.
    std::string program;
    if (text[i] == '"') {
        ++i;
        while (i < n && text[i] != '"') {
            program += text[i++];
        }
        if (i < n) {
            ++i;
        }
    } else {
        while (i < n && !IsBlank(text[i])) {
            program += text[i++];
        }
    }
    args.push_back(program);

    while (true) {
        while (i < n && IsBlank(text[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        std::string arg;
        int quotes = 0;  // the quotes met in this argument, counted as CommandLineToArgvW does
        std::size_t backslashes = 0;
        while (i < n && !(IsBlank(text[i]) && quotes == 0)) {
            char c = text[i];
            if (c == '\\') {
                arg += c;
                ++backslashes;
                ++i;
                continue;
            }
            if (c == '"') {
                if (backslashes % 2 == 0) {
                    arg.resize(arg.size() - backslashes / 2);
                    ++quotes;
                } else {
                    arg.resize(arg.size() - backslashes / 2 - 1);
                    arg += '"';
                }
                backslashes = 0;
                ++i;
                // A run of quotes: every third one counting the open quote is literal.
                while (i < n && text[i] == '"') {
                    if (++quotes == 3) {
                        arg += '"';
                        quotes = 0;
                    }
                    ++i;
                }
                if (quotes == 2) {
                    quotes = 0;
                }
                continue;
            }
            arg += c;
            backslashes = 0;
            ++i;
        }
        args.push_back(arg);
    }
    return args;
}

std::string JoinWindowsCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (k > 0) {
            line += ' ';
        }
        if (k == 0) {
            // The program name knows no escapes; it only needs quotes around blanks.
            bool blank = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
            line += blank ? "\"" + arg + "\"" : arg;
            continue;
        }
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                line.append(backslashes * 2 + 1, '\\');
            } else {
                line.append(backslashes, '\\');
            }
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');  // the closing quote must stay a quote
        line += '"';
    }
    return line;
}

std::string Launcher() {
    const char* value = std::getenv("VELUNDRA_LAUNCHER");
    return value != nullptr ? std::string(value) : std::string("wine");
}

std::string ToolPath(const std::string& path) {
    if (Launcher().empty()) {
        return path;
    }
    std::string windows = path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return !path.empty() && path.front() == '/' ? "Z:" + windows : windows;
}

ProgramStartError::ProgramStartError(std::string program, int error, const std::string& how)
    : std::system_error(error, std::generic_category(), "Cannot start \"" + program + "\"" + how),
      program_(std::move(program)) {}

Process::~Process() {
    if (!ended_) {
        EndTrees({pid_}, milliseconds(0));
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        Forget(this);
    }
    if (pidfd_ >= 0) {
        close(pidfd_);
    }
}

int Process::TryReap() {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r < 0) {
        return errno == EINTR ? 0 : -1;
    }
    if (r != pid_) {
        return 0;
    }
    ended_ = true;
    status_.duration = std::chrono::duration_cast<milliseconds>(Clock::now() - started_);
    if (WIFSIGNALED(status)) {
        status_.signalled = true;
        status_.code = WTERMSIG(status);
    } else {
        status_.code = WEXITSTATUS(status);
    }
    Forget(this);
    return 1;
}

void Process::MarkFailed() {
    // Someone else reaped it: it can no longer be waited for or signalled by number.
    ended_ = true;
    status_.code = -1;
    status_.duration = std::chrono::duration_cast<milliseconds>(Clock::now() - started_);
    Forget(this);
}

WaitOutcome Process::Wait(milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (true) {
        if (ended_) {
            return WaitOutcome::Ended;
        }
        int reaped = TryReap();
        if (reaped > 0) {
            return WaitOutcome::Ended;
        }
        if (reaped < 0) {
            MarkFailed();
            return WaitOutcome::Failed;
        }
        int slice = -1;
        if (timeout.count() >= 0) {
            auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                return WaitOutcome::TimedOut;
            }
            slice = static_cast<int>(left);
        }
        if (pidfd_ >= 0) {
            pollfd fd{pidfd_, POLLIN, 0};
            if (poll(&fd, 1, slice) < 0 && errno != EINTR) {
                return WaitOutcome::Failed;
            }
        } else {
            std::this_thread::sleep_for(milliseconds(slice < 0 || slice > 10 ? 10 : slice));
        }
    }
}

std::unique_ptr<Process> StartProgram(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) {
        throw ProgramStartError("", ENOENT, " (the command line names no program)");
    }
    const std::string& program = args[0];
    std::vector<std::string> argv;
    std::string how;
    if (EndsWithIgnoreCase(program, ".exe") && !Launcher().empty()) {
        // The launcher would start and then fail on a missing program; say so plainly instead.
        if (program.find('/') != std::string::npos && access(program.c_str(), R_OK) != 0) {
            throw ProgramStartError(program, errno);
        }
        argv.push_back(Launcher());
        how = " through \"" + argv.front() + "\"";
    }
    argv.insert(argv.end(), args.begin(), args.end());

    std::vector<char*> cargv;
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig :
         {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM}) {
        sigaddset(&defaults, sig);
    }
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own lets the stop request reach what the program starts in turn.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::unique_ptr<Process> process(new Process());
    process->args_ = argv;
    process->started_ = Clock::now();
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        throw ProgramStartError(program, rc, how);
    }
    process->pid_ = pid;
    process->pidfd_ = PidfdOpen(pid);
    Started().push_back(process.get());
    return process;
}

void StopStartedPrograms(milliseconds grace) {
    EndTrees(RunningRoots(), grace);
}

bool CloseStartedProgramNamed(std::string_view windowsName) {
    bool found = false;
    for (const ProcInfo& p : TreeOf(RunningRoots())) {
        if (IsGone(p) || !IsProgramNamed(p.comm, ReadCmdline(p.pid), windowsName)) {
            continue;
        }
        int fd = OpenChecked(p);
        if (fd >= 0) {
            PidfdSignal(fd, SIGTERM);
            close(fd);
            found = true;
        }
    }
    return found;
}

bool IsProgramNamed(std::string_view comm, const std::vector<std::string>& argv,
                    std::string_view windowsName) {
    if (windowsName.empty()) {
        return false;
    }
    if (!argv.empty() && EqualsIgnoreCase(BaseName(argv.front()), windowsName)) {
        return true;
    }
    // The kernel keeps only the first 15 characters of a program's name.
    return EqualsIgnoreCase(comm, windowsName.substr(0, 15));
}

}  // namespace velundra::platform
