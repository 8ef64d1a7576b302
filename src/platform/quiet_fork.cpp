/*
 * Forks with every signal blocked and, in the parent or when the fork fails, restores the caller's
 * mask while keeping the errno that fork set.
 */
#include "platform/quiet_fork.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace velundra::platform {

pid_t ForkWithSignalsBlocked() {
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = fork();
    if (pid != 0) {
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        errno = error;
    }
    return pid;
}

}  // namespace velundra::platform
