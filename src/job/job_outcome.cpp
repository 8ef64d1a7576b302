/*
 * Keeps the worst outcome of the current job and its losses: RecordJobOutcome raises
 * LastJobOutcome by severity, NoteJobLoss adds a loss and raises it to CompletedWithLosses, and
 * ClearJobOutcome resets both for the next job.
 */
#include "job/job_outcome.h"

namespace velundra {

JobStatus LastJobOutcome = JobStatus::Completed;
std::vector<std::string> JobLosses;

namespace {

// Worst first: the one a front end most needs to hear about wins.
int Severity(JobStatus outcome) {
    switch (outcome) {
        case JobStatus::Completed: return 0;
        case JobStatus::CompletedWithLosses: return 1;
        case JobStatus::Stopped: return 2;
        case JobStatus::Failed: return 3;
        case JobStatus::Refused: return 4;
        case JobStatus::BadSwitches: return 5;
    }
    // A value outside the listed ones ranks as Failed.
    return 3;
}

}  // namespace

void RecordJobOutcome(JobStatus outcome) {
    if (Severity(outcome) > Severity(LastJobOutcome)) {
        LastJobOutcome = outcome;
    }
}

void NoteJobLoss(const std::string& what) {
    JobLosses.push_back(what);
    RecordJobOutcome(JobStatus::CompletedWithLosses);
}

void ClearJobOutcome() {
    LastJobOutcome = JobStatus::Completed;
    JobLosses.clear();
}

}  // namespace velundra
