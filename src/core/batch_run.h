#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velundra {

// Runs a batch file of the program's own (the forms of batch_file.h) the way the tools'
// command interpreter would, with these arguments as %1..%9; ShellAndWait calls it for a
// .bat. The whole file is read and checked first: a file that cannot be read, or a line
// outside the forms, throws BatchFileError and nothing runs. Then each line runs in order,
// each program waited for through MsgWaitObj. A line that fails (a program that cannot
// start, a Copy that finds or writes nothing, a Call of a missing file) is written to the
// main log and the next line runs: what the line should have left is judged by its caller.
// A stop request ends the run before its next line.
void RunBatchFile(const std::filesystem::path& file, const std::vector<std::string>& arguments);

}  // namespace velundra
