#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// State of the running job that the run driver owns and the core's helpers read.

// The user's stop request; set by the main window's stop commands, cleared when a job starts.
extern bool StopFlag;
// The second stop signal that the long loops of the sub-picture, highlight and splice stages
// test; set with StopFlag, cleared when a job starts.
extern bool LoopAbortFlag;
// The job's root output folder.
extern std::string WorkingDirectory;
// The working folder of the title set being processed (inside the working directory).
extern std::string TitleFolder;
// Position in DiscVTS of the title set being processed: 1 the video manager, n + 1 title set n.
extern std::int16_t CurrentTitleSetIndex;
// Set while the job's video is encoded by Rejig.
extern bool RejigFlag;

}  // namespace velundra
