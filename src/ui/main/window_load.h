#pragma once

#include <string>

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// The program's command line (its arguments). The load empties it after a "Load=" or
// "Folder=" form; the activation reads the automation switches from what is left.
extern std::string CommandLineText;

// The main window's load (Form_Load), once before the window is first shown: takes the
// command line, creates the options and run-state records, reads the saved options, sets
// the menu bar from them, checks Muxman, the custom matrices and the frame server, loads
// the option dialogs hidden and settles the authoring tool. A step that fails is skipped
// (and written to the main log). False when the program must end at once, unsaved.
bool Form_Load(MenuMarks& marks, const std::string& commandLine,
               const std::string& programVersion);

// The forms the desktop starts the program with: Load=<drive> (quotes around the drive
// allowed) chooses that source drive, Folder=<folder> opens that VIDEO_TS folder. Either
// empties CommandLineText; anything else stays there for the automation switches.
void TakeSourceFromCommandLine();

}  // namespace velundra::ui
