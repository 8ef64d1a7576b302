#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace velundra::testing {

// A stand-in program from tests/standins.
inline std::string Standin(const std::string& name) {
    const char* folder = std::getenv("VELUNDRA_STANDINS");
    return (std::filesystem::path(folder != nullptr ? folder : "tests/standins") / name).string();
}

// The stand-in that shows a window on the X display (tests/standins/standin_window.cpp).
inline std::string StandinWindow() {
    const char* program = std::getenv("VELUNDRA_STANDIN_WINDOW");
    return program != nullptr ? program : "standin_window";
}

// True while the process exists and has not ended (a zombie counts as ended). Read with
// plain reads: a process that ends between the open and the read fails the read, and any
// failure means it has gone.
inline bool Running(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[1024];
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) {
        return false;
    }
    std::string_view text(buffer, static_cast<std::size_t>(n));
    std::size_t paren = text.rfind(')');
    if (paren == std::string_view::npos || paren + 2 >= text.size()) {
        return false;
    }
    char state = text[paren + 2];
    return state != 'Z' && state != 'X';
}

// Polls until the condition holds or the time is up; returns the condition's last value.
// The limit only bounds a failing test: a busy machine may take its time.
template <class F>
bool WaitUntil(F&& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The process ids a stand-in noted in its pid file, in order.
inline std::vector<pid_t> ReadPids(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<pid_t> pids;
    for (long pid = 0; in >> pid;) {
        pids.push_back(static_cast<pid_t>(pid));
    }
    return pids;
}

// Waits until every one of the processes has ended, on the kernel's word that it has (a
// pidfd turning readable), for at most limit. False when one still runs then.
inline bool AllEndWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    std::vector<pollfd> fds;
    for (pid_t pid : pids) {
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (fd >= 0) {  // one that cannot be opened has ended already
            fds.push_back({fd, POLLIN, 0});
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool all = true;
    for (pollfd& fd : fds) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        int ready = 0;
        do {
            ready = poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        } while (ready < 0 && errno == EINTR);
        all = all && ready > 0;
        close(fd.fd);
    }
    return all;
}

// Runs a program found on PATH and waits for it. Its standard output, and with errorsToo its
// errors, are appended to `output`; with no output file both go where the test's go. Its
// exit status, or -1 when it did not start or did not end by itself.
inline int RunTool(std::vector<std::string> args, const std::filesystem::path& output = {},
                   bool errorsToo = false) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (errorsToo) {
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
    }
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A process the test starts itself, outside the runner; ended and reaped at the end.
class OutsideProcess {
  public:
    // `errors`: a file that takes the process's standard error, when given.
    explicit OutsideProcess(std::vector<std::string> args,
                            const std::filesystem::path& errors = {}) {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errors.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~OutsideProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    OutsideProcess(const OutsideProcess&) = delete;
    OutsideProcess& operator=(const OutsideProcess&) = delete;
    pid_t pid() const { return pid_; }
    // Waits for the process to end by itself; its wait status.
    int Wait() {
        int status = -1;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
        }
        return status;
    }

  private:
    pid_t pid_{-1};
};

// Lines of a text file, without their line ends.
inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace velundra::testing
