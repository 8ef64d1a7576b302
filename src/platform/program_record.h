#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace velundra::platform {

// A job's record, in its working folder, of the outside programs it started: one line per
// program, "<process id> <start time> <program>". Should a program outlive the process that
// started it (that process killed, and its guard with it), the next job in the folder ends
// it before it starts anything of its own.

// Where the runner records the programs it starts from now on; empty: nowhere.
void SetProgramRecord(const std::filesystem::path& file);
const std::filesystem::path& ProgramRecord();

// Adds the started program to the record file. A record that cannot be written is passed
// over: the guard still ends the program with us.
void RecordStartedProgram(const std::filesystem::path& file, pid_t pid, const std::string& program);

// Ends what the record names that still runs: each recorded program that is still the same
// process (its start time), the members of its process group and their descendants, with
// SIGKILL, and waits (2 s at most) until they are gone. A process id taken meanwhile by
// another process is left alone. Returns how many processes were ended.
std::size_t EndRecordedPrograms(const std::filesystem::path& file);

}  // namespace velundra::platform
