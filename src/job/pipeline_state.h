#pragma once

#include <string>
#include <vector>

namespace velundra {

// State of a job that the pipeline and the windows that start jobs share. The stop flag,
// the working directory, the title folder and the title-set index are in core/job_state.h;
// the output path chosen in the main window is ChosenOutputPath (reader/source_tree_inputs.h).

// True while a job runs: set by the run driver, cleared by ProgramUse(false).
extern bool JobRunning;
// The program is to end after the job (no authoring asked for, an outside front end took
// over, or the job aborted).
extern bool CloseWhenDone;
// Set by TerminateProgram before it unloads the windows; never cleared.
extern bool ShutdownFlag;

// The checked title-set menus of the source tree (GetTreeMenus): entries 1 to n are the full
// paths of their menu VOBs in tree order; entry 0 stays empty.
extern std::vector<std::string> SelectedMenuList;
// One entry per title-set node of the source tree, from 0 (the video manager first): whether
// its menus are read, and the menu language chosen for it ("" none, "ALL", or a name).
extern std::vector<bool> SelectedIfoFlags;
extern std::vector<std::string> SelectedIfoLanguages;

// Window style of the indexer and Rejig runs; "6" from each job's start.
extern std::string ToolWindowStyle;
// The job was started by the outside front end or the command-line automation.
extern bool FrontEndStart;

}  // namespace velundra
