#pragma once

#include <string>
#include <vector>

// What the last job noted it lost (JobLosses), for tests that also include the run driver's
// headers, whose job outcome shares the record's name.
namespace velundra::testing {

std::vector<std::string> NotedJobLosses();
// Forgets what an earlier job noted, as a job's start does.
void ForgetJobLosses();

}  // namespace velundra::testing
