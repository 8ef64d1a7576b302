#include "job/job_outcome.h"

namespace velundra {

JobOutcome LastJobOutcome = JobOutcome::Completed;
std::vector<std::string> JobLosses;

namespace {

// Worst first: the one a front end most needs to hear about wins.
int Severity(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::Completed: return 0;
        case JobOutcome::CompletedWithLosses: return 1;
        case JobOutcome::Stopped: return 2;
        case JobOutcome::Failed: return 3;
        case JobOutcome::Refused: return 4;
        case JobOutcome::BadSwitches: return 5;
    }
    return 3;
}

}  // namespace

void RecordJobOutcome(JobOutcome outcome) {
    if (Severity(outcome) > Severity(LastJobOutcome)) {
        LastJobOutcome = outcome;
    }
}

void NoteJobLoss(const std::string& what) {
    JobLosses.push_back(what);
    RecordJobOutcome(JobOutcome::CompletedWithLosses);
}

void ClearJobOutcome() {
    LastJobOutcome = JobOutcome::Completed;
    JobLosses.clear();
}

}  // namespace velundra
