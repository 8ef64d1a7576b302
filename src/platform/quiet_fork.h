#pragma once

#include <sys/types.h>

namespace velundra::platform {

// fork() with every signal blocked across it, so that no handler of ours runs in the child
// before it has set its own dispositions. The parent's signal mask is as before when it
// returns (errno that of the fork); the child returns with every signal blocked, and
// unblocks them itself once it is ready. In the child only calls that are safe after a fork
// of a process with threads may follow.
pid_t ForkWithSignalsBlocked();

}  // namespace velundra::platform
