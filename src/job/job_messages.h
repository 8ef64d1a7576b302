#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/main_view.h"

namespace velundra {

// Tells the user what refused or ended a job: a line in the main log and in the window's log
// list, and a message box unless the job was started from the command line or an automation
// file (Temp_Settings.Control), where nobody is there to answer one and the program's exit
// status tells the front end; the main log then has it whatever the logging switch.
void TellJobProblem(const std::string& text, const std::string& title,
                    platform::MessageIcon icon = platform::MessageIcon::Critical);

// For a failure while the disk holding folder (or the nearest folder above it that exists)
// has less than 1 MiB free: "There is no space left on the disk of <folder> (<n> KB free)."
// Empty otherwise, and when the free space cannot be read.
std::string NoSpaceNote(const std::string& folder);

// Bytes free to the user on the disk that holds folder, or the nearest folder above it that
// exists (an output folder is made only when its job starts); none when it cannot be read.
std::optional<std::uint64_t> FreeBytesAt(const std::string& folder);

// Whether an error code says that a disk is full (no space, or the user's quota used up).
bool IsNoSpaceError(int error);

}  // namespace velundra
