/*
 * Defines the shared job state: both flags start cleared and both strings empty.
 */
#include "core/job_state.h"

namespace velundra {

bool StopFlag = false;
bool LoopAbortFlag = false;
std::string WorkingDirectory;
std::string TitleFolder;
std::int16_t CurrentTitleSetIndex = 0;
bool RejigFlag = false;

}  // namespace velundra
