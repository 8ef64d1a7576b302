#pragma once

#include <string>
#include <vector>

namespace velundra {

// How the last job ended, as the program's exit status tells it to whoever started it
// (a front end starting /STAR branches on it). The README's exit-status table lists the
// same values; change both together.
enum class JobStatus : int {
    Completed = 0,            // everything asked for was made (the disc, the image when asked)
    Failed = 1,               // a stage failed or the job aborted; what was asked is not all made
    Refused = 2,              // the input was refused before any work
    Stopped = 3,              // stopped by the user or by a signal
    BadSwitches = 4,          // the command line or automation file could not be used
    CompletedWithLosses = 5,  // the disc was made, but something of the source was lost
};

// The outcome of the last job; Completed until a job says otherwise.
extern JobStatus LastJobOutcome;
// What a job that completed lost (e.g. a menu whose buttons could not be kept), one line
// each, in the order found; the job's end names them in its message and log.
extern std::vector<std::string> JobLosses;

// Records how the job ended. A worse outcome is never overwritten by a better one within a
// job (a failure stays a failure when the clean-up after it completes).
void RecordJobOutcome(JobStatus outcome);
// Notes one loss; the job then ends CompletedWithLosses unless it ends worse.
void NoteJobLoss(const std::string& what);
// Called at the start of every job.
void ClearJobOutcome();

// The program's exit status: the last job's outcome as its number (0 when no job ran).
inline int ProgramExitStatus() {
    return static_cast<int>(LastJobOutcome);
}

}  // namespace velundra
