#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velundra::testing {

// A stand-in program from tests/standins.
inline std::string Standin(const std::string& name) {
    const char* folder = std::getenv("VELUNDRA_STANDINS");
    return (std::filesystem::path(folder != nullptr ? folder : "tests/standins") / name).string();
}

// True while the process exists and has not ended (a zombie counts as ended).
inline bool Running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) {
        return false;
    }
    char state = text[close + 2];
    return state != 'Z' && state != 'X';
}

// Polls until the condition holds or the time is up; returns the condition's last value.
template <class F>
bool WaitUntil(F&& condition, std::chrono::milliseconds limit = std::chrono::milliseconds(1500)) {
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

// A process the test starts itself, outside the runner; ended and reaped at the end.
class OutsideProcess {
  public:
    explicit OutsideProcess(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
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
