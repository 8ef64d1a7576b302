/*
 * Gives tests access to the job outcome record, for reading and clearing it.
 */
#include "support/job_losses.h"

#include "job/job_outcome.h"

namespace velundra::testing {

std::vector<std::string> NotedJobLosses() { return JobLosses; }

void ForgetJobLosses() { ClearJobOutcome(); }

}  // namespace velundra::testing
