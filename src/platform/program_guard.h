#pragma once

#include <sys/types.h>

namespace velundra::platform {

// Outside programs must not outlive this process, however it ends (a SIGKILL included): a
// program left running would go on writing into a working folder that a resumed job is
// using. Each started program is the leader of a process group of its own; the guard, a
// small process forked once (in a session of its own, so that a signal to our group or
// session does not reach it), holds the groups of the programs that still run and kills
// them when the connection to this process closes, which only our end does.
//
// The runner starts the guard before it forks a program (a guard ended from outside is
// started again), notes the program's group while the forked child still waits, and lets
// the program run only then; it forgets the group once its leader is reaped (the group's id
// may then be reused). None of these calls ever throws; without a guard (it could not be
// started) the parent-death signal of each program is what is left.
void StartProgramGuard();
void GuardProgramGroup(pid_t group);
void ForgetProgramGroup(pid_t group);

// The guard's process id; 0 until the first program was started.
pid_t ProgramGuardPid();

}  // namespace velundra::platform
