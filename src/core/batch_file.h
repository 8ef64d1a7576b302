#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// The batch files the program writes for the outside tools hold three kinds of line, and
// the interpreter (batch_run.h) runs exactly these:
//   Copy /b <folder>\*<pattern> <target>   the matching files joined in name order
//   Call "<file>.bat" <arguments>          that batch file, its %1..%9 replaced
//   "<program>" <arguments>                the program (a .exe through the launcher)
// Paths stand in the form the tool sees (platform::ToolPath). In every line %1..%9 are
// replaced by the arguments of the batch file, inside words too, and %% stands for %; any
// other character, & | < > ^ and a lone % among them, is taken as it is. Empty lines are
// skipped.
struct BatchCommand {
    enum class Kind { Copy, Call, Program };
    Kind kind{Kind::Program};
    int lineNumber{0};  // from 1
    std::string text;   // the line with its parameters put in, as it ran

    // Copy: the native folder and target, and the pattern of names in the folder.
    std::filesystem::path folder;
    std::string pattern;
    std::filesystem::path target;
    // Call: the native batch file and its arguments as written (quotes kept, as the called
    // file's %1..%9 take them).
    std::filesystem::path file;
    // Call: as said; Program: the argument list as the program splits its command line,
    // the native program path first.
    std::vector<std::string> args;
};

// Calls nest this deep at most: deeper is a file that calls itself.
inline constexpr int kMaxBatchCallDepth = 16;

// A batch file that cannot be read, or a line outside the forms above; what() names the
// file and the line.
class BatchFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a batch file (Windows-1252, CR LF or LF) with these arguments as %1..%9. Throws
// BatchFileError at the first line outside the forms, before anything could run.
std::vector<BatchCommand> ReadBatchFile(const std::filesystem::path& file,
                                        const std::vector<std::string>& arguments);

// Checks a batch file without running anything: every line, and the batch files it calls
// with the arguments it gives them. One text per problem (naming the file and the line);
// empty when the interpreter would run it all. Tests call it on every batch file the
// program writes.
std::vector<std::string> CheckBatchFile(const std::filesystem::path& file);

// Whether the program named is a batch file (.bat, case ignored).
bool IsBatchFileName(std::string_view program);

// Splits what follows a batch file's name into its arguments as the command interpreter
// takes them for %1..%9: separated by blanks, quoted parts kept with their quotes.
std::vector<std::string> SplitBatchArguments(std::string_view text);

// The first word of a command line (a quoted one without its quotes) and the rest of the
// line after it.
std::pair<std::string, std::string_view> SplitProgramWord(std::string_view line);

}  // namespace velundra
