#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// One line of a batch file for the outside tools, or one command line for ShellAndWait,
// put together from the pieces a step names: its literal texts as they stand (switches,
// blanks, words), paths, and the %1..%9 of a batch file run through Call. Every path is
// written in the form the tool sees (platform::ToolPath) and always in quotes, also where
// a step would write it bare, so that blanks, & or % in a folder name cannot split or
// change the line. The first piece is one of the three forms the interpreter runs.
//
//   BatchLine::Program(besweet).Text(" -core( -input ").Path(wav).Text(" -output ")...
//   BatchLine::CopyJoin(title / "DEMUXED", "*.VOB", title / "SUBTITLES" / "VTS_01_0.VOB")
//   BatchLine::Call(soft).Text(" ").Path(input).Text(" ").Path(output)
class BatchLine {
public:
    // "<program>". Throws std::invalid_argument for a path holding a quote, which no
    // quoting of a program's name can carry.
    static BatchLine Program(const std::filesystem::path& program);
    // Call "<file>.bat"; the same rule for quotes.
    static BatchLine Call(const std::filesystem::path& batchFile);
    // Copy /b "<folder>\<pattern>" "<target>": the files of the folder matching the pattern
    // (which begins with "*") joined in name order into the target.
    static BatchLine CopyJoin(const std::filesystem::path& folder, std::string_view pattern,
                              const std::filesystem::path& target);

    BatchLine& Text(std::string_view literal);
    // A path in the tool's form and in quotes. It may follow a switch without a blank
    // (-input_ then the path): the tool still reads one word.
    BatchLine& Path(const std::filesystem::path& path);
    // %n (1 to 9) of a batch file that is run through Call.
    BatchLine& Parameter(int n);

    // The line as it stands in a batch file: a % of the texts and paths doubled, so that
    // only the parameters are replaced when it runs.
    std::string ForBatchFile() const;
    // The line as a command line for ShellAndWait(text); a line with parameters has none.
    std::string ForCommandLine() const;

private:
    enum class Kind { Literal, Quoted, Parameter };
    struct Piece {
        Kind kind;
        std::string text;
    };
    std::string Join(bool batchFile) const;
    std::vector<Piece> pieces_;
};

// Writes the lines as the whole batch file (an older one is replaced), each ended by CR LF,
// in Windows-1252. Throws std::system_error when the file cannot be written and
// std::invalid_argument when a line holds a character Windows-1252 has not got (a path
// that the tool would not find).
void WriteBatchFile(const std::filesystem::path& file, const std::vector<BatchLine>& lines);
// Appends one line to the batch file, creating it when missing; the same rules.
void AppendBatchLine(const std::filesystem::path& file, const BatchLine& line);

}  // namespace velundra
