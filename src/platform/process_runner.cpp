#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include "platform/compiler_warnings.h"
#include "platform/process_kill.h"
#include "platform/process_table.h"
#include "platform/program_guard.h"
#include "platform/program_record.h"
#include "platform/quiet_fork.h"
#include "platform/text.h"

extern char** environ;

namespace velundra::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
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
    // Reaped: its group id may be given to a newcomer.
    ForgetProgramGroup(p->Pid());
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

void EndTrees(const std::set<pid_t>& roots, milliseconds grace) {
    if (roots.empty()) {
        return;
    }
    std::vector<KillTarget> targets = OpenTargets(TreeOf(roots));
    SignalTargets(targets, SIGTERM);
    WaitForTargets(targets, grace);
    // A process may start another while it winds down, so look again until nothing is left.
    for (int round = 0; round < 5; ++round) {
        targets = OpenTargets(TreeOf(roots));
        if (targets.empty()) {
            return;
        }
        SignalTargets(targets, SIGKILL);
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
                    VELUNDRA_GCC12_STRING_WARNINGS_OFF
                    arg.resize(arg.size() - backslashes / 2);
                    VELUNDRA_GCC12_STRING_WARNINGS_ON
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

// Signals whose disposition a program starts with at the default, whatever ours are.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP,
                                   SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM};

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

// Spawns argv, a program handed work over to, in a session of its own so that it outlives
// us, with standard input from /dev/null and none of our other descriptors.
pid_t SpawnIndependent(std::vector<std::string>& argv, const std::string& program,
                       const std::string& how) {
    std::vector<char*> cargv;
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(setup.Actions(), 0, "/dev/null", O_RDONLY, 0);
    // Our own descriptors (the trace file, pipes of whoever started us) are not the
    // program's business, and an open pipe would keep its reader waiting on the program.
    posix_spawn_file_actions_addclosefrom_np(setup.Actions(), 3);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : kDefaultSignals) {
        sigaddset(&defaults, sig);
    }
    posix_spawnattr_setsigmask(setup.Attr(), &none);
    posix_spawnattr_setsigdefault(setup.Attr(), &defaults);
    posix_spawnattr_setflags(setup.Attr(),
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, cargv[0], setup.Actions(), setup.Attr(), cargv.data(), environ);
    if (rc != 0) {
        throw ProgramStartError(program, rc, how);
    }
    return pid;
}

// The program file as execvp would find it: a name with "/" as it stands, else the first
// executable file of that name in a folder of PATH. Resolved before the fork, where the
// search may still allocate. Sets error (ENOENT, or EACCES when only files that cannot be
// run were found) and returns "" when there is none.
std::string ResolveProgram(const std::string& name, int& error) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    error = ENOENT;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (errno == EACCES) {
            error = EACCES;
        }
        start = end + 1;
    }
    return {};
}

// Opens file as the descriptor target in the forked child: only calls that are safe
// after a fork of a process with threads. False when it could not be opened.
bool OpenAs(const char* file, int flags, int target) {
    const int fd = open(file, flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    if (fd != target && dup2(fd, target) < 0) {
        return false;
    }
    return true;
}

// Tells the parent why the child could not start the program, and ends the child.
[[noreturn]] void ChildFailed(int link) {
    const int error = errno;
    [[maybe_unused]] const ssize_t n = send(link, &error, sizeof error, MSG_NOSIGNAL);
    _exit(127);
}

// The forked child up to the program's start. Its group of its own lets the stop request
// and the guard reach what the program starts in turn; the parent-death signal ends the
// program the moment the thread that started it is gone, even when our end was a SIGKILL.
// link is the child's end of a connection to the parent (parentEnd the parent's, inherited):
// the child waits on it for leave to run, and reports on it why it could not.
[[noreturn]] void ChildStart(const char* file, char* const* argv, const char* output,
                             const char* errors, pid_t parent, int link, int parentEnd) {
    // Our copy of the parent's end would keep the wait below from ever seeing it close.
    close(parentEnd);
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // We may have ended before the signal was asked for: then nobody would send it.
    if (getppid() != parent) {
        _exit(127);
    }
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig : kDefaultSignals) {
        sigaction(sig, &defaults, nullptr);
    }
    // The link's descriptor above the three standard ones, which are set next.
    if (link < 3) {
        link = fcntl(link, F_DUPFD_CLOEXEC, 3);
    }
    if (!OpenAs("/dev/null", O_RDONLY, 0) ||
        (*output != '\0' && !OpenAs(output, O_WRONLY | O_CREAT | O_TRUNC, 1))) {
        ChildFailed(link);
    }
    // One file for both gets one offset: what the two streams write does not overwrite.
    if (*errors != '\0') {
        const bool same = *output != '\0' && std::string_view(errors) == std::string_view(output);
        if (same ? dup2(1, 2) < 0 : !OpenAs(errors, O_WRONLY | O_CREAT | O_TRUNC, 2)) {
            ChildFailed(link);
        }
    }
    // Our own descriptors (the trace file, pipes of whoever started us) are not the
    // program's business, and an open pipe would keep its reader waiting on the program.
    // Among them are the ends of other starts that threads of ours were making as we were
    // forked: held here, they would keep those children from seeing their parent end.
    close_range(3, static_cast<unsigned>(link - 1), 0);
    close_range(static_cast<unsigned>(link + 1), ~0U, 0);
    // Nothing of the program runs before the parent has handed our group to the guard: a
    // child it started in the meantime would outlive a parent killed then. The parent's end
    // closing first (it ended) ends us; every signal is still blocked, SIGKILL aside.
    char leave = 0;
    ssize_t got = 0;
    do {
        got = read(link, &leave, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1) {
        _exit(127);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(file, argv, environ);
    ChildFailed(link);
}

// Starts argv in a process group of its own, under the guard, with standard input from
// /dev/null and none of our other descriptors. Throws ProgramStartError, after reaping the
// child, when the program could not be started.
pid_t SpawnGuarded(std::vector<std::string>& argv, const StartOptions& options,
                   const std::string& program, const std::string& how) {
    int error = 0;
    const std::string file = ResolveProgram(argv.front(), error);
    if (file.empty()) {
        throw ProgramStartError(program, error, how);
    }
    std::vector<char*> cargv;
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);
    const std::string output = options.output.string();
    const std::string errors = options.errors.string();
    // Started before the fork, so that the child waits only for the note of its group.
    StartProgramGuard();
    // Both ends close on exec, so that neither this program nor one another thread starts
    // meanwhile keeps one; the child's end closing tells us the program runs.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw ProgramStartError(program, errno, how);
    }
    UniqueFd link(ends[0]);
    const pid_t parent = getpid();
    const pid_t pid = ForkWithSignalsBlocked();
    if (pid == 0) {
        ChildStart(file.c_str(), cargv.data(), output.c_str(), errors.c_str(), parent, ends[1],
                   ends[0]);
    }
    const int forkError = errno;
    close(ends[1]);
    if (pid < 0) {
        throw ProgramStartError(program, forkError, how);
    }
    // Set here too, so that the group exists before anything can signal it.
    setpgid(pid, pid);
    GuardProgramGroup(pid);
    // Leave to run. A child that has ended already reports why below, or nothing.
    const char leave = 1;
    ssize_t sent = 0;
    do {
        sent = send(link.Get(), &leave, 1, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0 && errno != EPIPE && errno != ECONNRESET) {
        // The child would wait for ever, and we for its report.
        const int sendError = errno;
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        ForgetProgramGroup(pid);
        throw ProgramStartError(program, sendError, how);
    }
    if (options.onceLetRun != nullptr) {
        options.onceLetRun();
    }
    int childError = 0;
    ssize_t n = 0;
    do {
        n = read(link.Get(), &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof childError)) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        ForgetProgramGroup(pid);
        throw ProgramStartError(program, childError, how);
    }
    RecordStartedProgram(ProgramRecord(), pid, program);
    return pid;
}

}  // namespace

std::unique_ptr<Process> StartProgram(const std::vector<std::string>& args,
                                      const StartOptions& options) {
    std::string how;
    std::vector<std::string> argv = SpawnArgs(args, how);
    Started().reserve(Started().size() + 1);  // so that noting the program cannot fail
    const Clock::time_point started = Clock::now();
    const pid_t pid = SpawnGuarded(argv, options, args[0], how);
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
    const pid_t pid = SpawnIndependent(argv, args[0], how);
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
        const std::vector<KillTarget> one = OpenTargets({p});
        SignalTargets(one, SIGTERM);
        found = found || !one.empty();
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
