#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/test_env.h"

namespace velundra::testing {

// An X display of the test's own: Xvfb on a free display number, named in DISPLAY for the
// test's lifetime. Xvfb ends with the test process, even when that dies.
class XDisplay {
public:
    XDisplay() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            dup2(ready[1], 3);  // not close-on-exec: Xvfb writes its display number there
            // Without -noreset the server starts afresh whenever its last client leaves, and
            // a client that connects meanwhile is turned away.
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen",
                   "0", "320x240x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb answers once it takes connections; a busy machine may take a while.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{ready[0], POLLIN, 0};
            if (poll(&fd, 1, 200) <= 0) {
                continue;
            }
            char c = 0;
            if (read(ready[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(ready[0]);
        if (!number.empty()) {
            display_ = ":" + number;
            env_ = std::make_unique<ScopedEnv>("DISPLAY", display_);
        }
    }
    ~XDisplay() {
        env_.reset();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Empty when Xvfb did not start.
    const std::string& Name() const { return display_; }

private:
    pid_t pid_{-1};
    std::string display_;
    std::unique_ptr<ScopedEnv> env_;
};

}  // namespace velundra::testing
