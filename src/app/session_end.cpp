#include "app/session_end.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "ui/main/message_boxes.h"

namespace velundra::app {
namespace {

// How often a deferred end looks again whether the code that asked has returned.
constexpr int kRetryMs = 20;

// A signal handler may only write; the event loop reads the other end.
int g_wakeWrite = -1;
bool g_ending = false;
bool g_loopRunning = false;

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_wakeWrite, &byte, 1);
}

// Whether no box's own event loop runs below us: only the program's own loop (or, before it
// runs, main itself).
bool AtTopLevel() {
    return QThread::currentThread()->loopLevel() <= (g_loopRunning ? 1 : 0);
}

void EndWhenSafe(QWidget* window, const std::function<void()>& end) {
    if (!g_loopRunning) {
        return;  // inside the load: main ends the program once the load has returned
    }
    if (!AtTopLevel()) {
        QTimer::singleShot(kRetryMs, window, [window, end] { EndWhenSafe(window, end); });
        return;
    }
    end();
}

}  // namespace

void CloseOnSessionEnd(QWidget& window, std::function<void()> end) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_wakeWrite = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window,
                     [fd = fds[0], window = &window, end] {
                         char bytes[16];
                         while (read(fd, bytes, sizeof bytes) > 0) {
                         }
                         if (g_ending) {
                             return;
                         }
                         g_ending = true;
                         ui::AnswerBoxesUnattended();
                         EndWhenSafe(window, end);
                     });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void EventLoopStarts() {
    g_loopRunning = true;
}

bool SessionEnding() {
    return g_ending;
}

}  // namespace velundra::app
