#pragma once

#include <functional>
#include <string>

#include "ui/main/job_control.h"

namespace velundra::ui {

// The main window's activation, once it shows (Form_Activate): an automated start when the
// command line holds automation switches (the tree read from the named drive, the working
// folder taken, the window minimised when asked, the job started when asked); otherwise the
// drive lists filled and the chosen drive's source read; a folder named at start-up read as
// the source. Later activations do nothing: the user's check marks stay. readFile gives an
// automation file's text (none when it cannot be read). Returns false when a malformed
// switch or file refused the automation: the main log names it, the exit status is 4, and
// the program has ended.
bool ActivateMainWindow(std::string& commandLine, JobControl& jobs,
                        const std::function<std::optional<std::string>(const std::string&)>&
                            readFile);

}  // namespace velundra::ui
