#include "platform/process_runner.h"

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
#include <optional>
#include <set>
#include <thread>

#include "platform/process_table.h"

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

void Forget(Process* p) noexcept {
    auto& list = Started();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

std::uint64_t& StopRequests() {
    static std::uint64_t count = 0;
    return count;
}

std::set<pid_t> RunningRoots() {
    std::set<pid_t> roots;
    for (Process* p : Started()) {
        roots.insert(p->Pid());
    }
    return roots;
}

// A process to signal: through its pidfd, which cannot reach a newcomer with the same id,
// or, where the kernel offers no pidfd, by its id once its start time has been checked.
struct Target {
    UniqueFd fd;
    pid_t pid{0};
    unsigned long long startTime{0};
};

bool StillThere(const Target& t) {
    auto now = ReadStat(t.pid);
    return now && now->startTime == t.startTime && !IsGone(*now);
}

// The process seen in the table, if it is still that process and still running.
std::optional<Target> OpenChecked(const ProcInfo& p) {
    Target target;
    target.pid = p.pid;
    target.startTime = p.startTime;
    const int fd = PidfdOpen(p.pid);
    if (fd < 0 && errno != ENOSYS) {
        return std::nullopt;  // gone already
    }
    target.fd = UniqueFd(fd);
    if (!StillThere(target)) {
        return std::nullopt;
    }
    return target;
}

std::vector<Target> OpenTargets(const std::vector<ProcInfo>& tree) {
    std::vector<Target> targets;
    for (const ProcInfo& p : tree) {
        if (IsGone(p)) {
            continue;
        }
        if (auto t = OpenChecked(p)) {
            targets.push_back(std::move(*t));
        }
    }
    return targets;
}

void Signal(const std::vector<Target>& targets, int sig) {
    for (const Target& t : targets) {
        if (t.fd.Valid()) {
            PidfdSignal(t.fd.Get(), sig);
        } else {
            kill(t.pid, sig);
        }
    }
}

// Waits until every target has ended (its pidfd turns readable, or without one it is seen
// gone in /proc) or the time is up.
void WaitForTargets(const std::vector<Target>& targets, milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::vector<const Target*> left;
    for (const Target& t : targets) {
        left.push_back(&t);
    }
    while (!left.empty()) {
        auto remaining = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0) {
            return;
        }
        std::vector<pollfd> fds;
        bool polling = false;  // some target has no pidfd and is looked at in short steps
        for (const Target* t : left) {
            if (t->fd.Valid()) {
                fds.push_back({t->fd.Get(), POLLIN, 0});
            } else {
                polling = true;
            }
        }
        const int wait = static_cast<int>(polling ? std::min<long long>(remaining, 10) : remaining);
        if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) {
            return;
        }
        std::size_t k = 0;
        std::vector<const Target*> still;
        for (const Target* t : left) {
            const bool ended = t->fd.Valid() ? fds[k++].revents != 0 : !StillThere(*t);
            if (!ended) {
                still.push_back(t);
            }
        }
        left = std::move(still);
    }
}

void EndTrees(const std::set<pid_t>& roots, milliseconds grace) {
    if (roots.empty()) {
        return;
    }
    std::vector<Target> targets = OpenTargets(TreeOf(roots));
    Signal(targets, SIGTERM);
    WaitForTargets(targets, grace);
    // A process may start another while it winds down, so look again until nothing is left.
    for (int round = 0; round < 5; ++round) {
        targets = OpenTargets(TreeOf(roots));
        if (targets.empty()) {
            return;
        }
        Signal(targets, SIGKILL);
        WaitForTargets(targets, milliseconds(500));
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

std::string QuoteWindowsArgument(std::string_view arg) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');  // the closing quote must stay a quote
    quoted += '"';
    return quoted;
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
        line += QuoteWindowsArgument(arg);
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

std::string NativePath(const std::string& toolPath) {
    if (Launcher().empty() || toolPath.empty() || toolPath.front() == '/') {
        return toolPath;
    }
    std::string native = toolPath;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.size() >= 2 && native[1] == ':') {
        // Wine maps the root of our file system to the drive Z: and nothing else to it.
        if (native[0] != 'Z' && native[0] != 'z') {
            return {};
        }
        native.erase(0, 2);
        if (native.empty() || native.front() != '/') {
            native.insert(native.begin(), '/');
        }
    }
    return native;
}

ProgramStartError::ProgramStartError(std::string program, int error, const std::string& how)
    : std::system_error(error, std::generic_category(), "Cannot start \"" + program + "\"" + how),
      program_(std::move(program)) {}

Process::Process(pid_t pid, std::vector<std::string> args, Clock::time_point started)
    : pid_(pid), pidfd_(PidfdOpen(pid)), args_(std::move(args)), started_(started) {}

Process::~Process() {
    if (ended_) {
        return;
    }
    try {
        EndTrees({pid_}, milliseconds(0));
    } catch (...) {
        // Reading the process table can only run out of memory; the program itself is
        // still ended below.
    }
    // Not reaped yet, so the id is still the program's own.
    if (pidfd_.Valid()) {
        PidfdSignal(pidfd_.Get(), SIGKILL);
    } else {
        kill(pid_, SIGKILL);
    }
    // SIGKILL ends anything but a process stuck in the kernel; a handle is never held up
    // longer than this for one.
    const Clock::time_point deadline = Clock::now() + milliseconds(5000);
    while (TryReap() == 0 && Clock::now() < deadline) {
        if (pidfd_.Valid()) {
            pollfd fd{pidfd_.Get(), POLLIN, 0};
            poll(&fd, 1, 100);
        } else {
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    Forget(this);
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
        if (pidfd_.Valid()) {
            pollfd fd{pidfd_.Get(), POLLIN, 0};
            if (poll(&fd, 1, slice) < 0 && errno != EINTR) {
                return WaitOutcome::Failed;
            }
        } else {
            std::this_thread::sleep_for(milliseconds(slice < 0 || slice > 10 ? 10 : slice));
        }
    }
}

namespace {

// The spawn's attributes and file actions, released however the start ends.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t* Actions() { return &actions_; }
    posix_spawnattr_t* Attr() { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

void RedirectTo(posix_spawn_file_actions_t* actions, int fd, const std::filesystem::path& file) {
    if (!file.empty()) {
        posix_spawn_file_actions_addopen(actions, fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
}

// The argument list as it is spawned (the launcher first for a Windows program) and the
// words that say how, for the error of a start that fails.
std::vector<std::string> SpawnArgs(const std::vector<std::string>& args, std::string& how) {
    if (args.empty() || args[0].empty()) {
        throw ProgramStartError("", ENOENT, " (the command line names no program)");
    }
    const std::string& program = args[0];
    std::vector<std::string> argv;
    if (EndsWithIgnoreCase(program, ".exe") && !Launcher().empty()) {
        // The launcher would start and then fail on a missing program; say so plainly instead.
        if (program.find('/') != std::string::npos && access(program.c_str(), R_OK) != 0) {
            throw ProgramStartError(program, errno);
        }
        argv.push_back(Launcher());
        how = " through \"" + argv.front() + "\"";
    }
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Spawns argv with standard input from /dev/null and none of our other descriptors, in a
// process group of its own, or in a session of its own (ownSession) so that it outlives us.
pid_t Spawn(std::vector<std::string>& argv, const StartOptions& options, bool ownSession,
            const std::string& program, const std::string& how) {
    std::vector<char*> cargv;
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(setup.Actions(), 0, "/dev/null", O_RDONLY, 0);
    RedirectTo(setup.Actions(), 1, options.output);
    RedirectTo(setup.Actions(), 2, options.errors);
    // Our own descriptors (the trace file, pipes of whoever started us) are not the
    // program's business, and an open pipe would keep its reader waiting on the program.
    posix_spawn_file_actions_addclosefrom_np(setup.Actions(), 3);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig :
         {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM}) {
        sigaddset(&defaults, sig);
    }
    posix_spawnattr_setsigmask(setup.Attr(), &none);
    posix_spawnattr_setsigdefault(setup.Attr(), &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else {
        // A group of its own lets the stop request reach what the program starts in turn.
        posix_spawnattr_setpgroup(setup.Attr(), 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(setup.Attr(), flags);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, cargv[0], setup.Actions(), setup.Attr(), cargv.data(), environ);
    if (rc != 0) {
        throw ProgramStartError(program, rc, how);
    }
    return pid;
}

}  // namespace

std::unique_ptr<Process> StartProgram(const std::vector<std::string>& args,
                                      const StartOptions& options) {
    std::string how;
    std::vector<std::string> argv = SpawnArgs(args, how);
    Started().reserve(Started().size() + 1);  // so that noting the program cannot fail
    const Clock::time_point started = Clock::now();
    const pid_t pid = Spawn(argv, options, false, args[0], how);
    std::unique_ptr<Process> process;
    try {
        process.reset(new Process(pid, std::move(argv), started));
    } catch (...) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw;
    }
    Started().push_back(process.get());
    return process;
}

void StartIndependentProgram(const std::vector<std::string>& args) {
    std::string how;
    std::vector<std::string> argv = SpawnArgs(args, how);
    const pid_t pid = Spawn(argv, {}, true, args[0], how);
    // Nobody waits for it; a thread of its own reaps it when it ends, so that no zombie stays.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void StopStartedPrograms(milliseconds grace) {
    ++StopRequests();
    EndTrees(RunningRoots(), grace);
}

std::uint64_t StopRequestCount() {
    return StopRequests();
}

bool CloseStartedProgramNamed(std::string_view windowsName) {
    bool found = false;
    for (const ProcInfo& p : TreeOf(RunningRoots())) {
        if (IsGone(p)) {
            continue;
        }
        std::optional<std::string> comm = ReadComm(p.pid);
        if (!comm || !IsProgramNamed(*comm, ReadCmdline(p.pid), windowsName)) {
            continue;
        }
        if (auto target = OpenChecked(p)) {
            std::vector<Target> one;
            one.push_back(std::move(*target));
            Signal(one, SIGTERM);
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
