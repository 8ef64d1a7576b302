/*
 * Turns a batch file into a list of BatchCommand values. Parse reads the whole file as bytes and
 * converts it from ANSI. It then cuts the text at each LF and drops a trailing CR, puts in %0..%9
 * and %%, trims the blanks, and hands each non-empty line to Parser, which sorts it by its first
 * word into Copy, Call or a quoted program. ReadBatchFile lets the first refusal throw. Check
 * instead collects every refusal, then follows each Call into the called file with that Call's
 * arguments, going no deeper than kMaxBatchCallDepth.
 */
#include "core/batch_file.h"

#include <fstream>
#include <iterator>

#include "platform/process_runner.h"
#include "platform/text.h"

namespace velundra {
namespace {

// Only space and tab count as blanks, so a CR left inside a line is not trimmed and is later
// refused as a control character.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result views the same storage as the argument, so the caller must keep that text alive while
// the view is used.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// %0 is the file as named, %1..%9 its arguments (empty when not given), %% a percent sign.
std::string PutInParameters(std::string_view line, const std::string& self,
                            const std::vector<std::string>& arguments) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The bound check leaves a % at the very end of the line as it is, and a % before any
        // other character is copied unchanged too.
        if (line[i] == '%' && i + 1 < line.size()) {
            const char next = line[i + 1];
            // %% is consumed as a pair before digits are looked at, so "%%1" gives the text "%1"
            // rather than the first argument.
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next >= '0' && next <= '9') {
                const std::size_t n = static_cast<std::size_t>(next - '0');
                if (n == 0) {
                    out += self;
                } else if (n <= arguments.size()) {
                    out += arguments[n - 1];
                }
                ++i;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

// A path written in the tool's form, back as ours; empty when it has no place here.
std::filesystem::path Native(const std::string& toolPath) {
    return platform::NativePath(toolPath);
}

// Parse sets file once and updates lineNumber and line before each call of Parse or Refuse, so
// every refusal can name where it happened.
struct Parser {
    std::filesystem::path file;
    // Counts every physical line, blank ones included, so the number matches the line in an
    // editor.
    int lineNumber{0};
    std::string line;

    [[noreturn]] void Refuse(const std::string& why) const {
        throw BatchFileError("Batch file \"" + file.string() + "\", line " +
                             std::to_string(lineNumber) + ": " + why + ": " + line);
    }

    // Precondition: line is trimmed and non-empty, since the caller skips empty lines, which makes
    // front() valid here. The first word is compared without case, so "COPY" and "call" are
    // accepted.
    BatchCommand Parse() const {
        BatchCommand command;
        command.lineNumber = lineNumber;
        command.text = line;
        if (line.front() == '"') {
            ParseProgram(command);
            return command;
        }
        std::size_t end = 0;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        const std::string_view word = std::string_view(line).substr(0, end);
        const std::string_view rest = std::string_view(line).substr(end);
        if (platform::EqualsIgnoreCase(word, "copy")) {
            ParseCopy(command, rest);
        } else if (platform::EqualsIgnoreCase(word, "call")) {
            ParseCall(command, rest);
        } else {
            Refuse("not a line this program runs (Copy /b, Call or a quoted program)");
        }
        return command;
    }

    void ParseProgram(BatchCommand& command) const {
        const std::size_t close = line.find('"', 1);
        if (close == std::string::npos) {
            Refuse("the program's closing quote is missing");
        }
        // A quote right after the opening one means the line starts with "", which names no
        // program.
        if (close == 1) {
            Refuse("no program is named");
        }
        // After the closing quote only the end of the line or a blank may follow, so "a.exe"x is
        // refused.
        if (close + 1 < line.size() && !IsBlank(line[close + 1])) {
            Refuse("the program's quote is not followed by a blank");
        }
        command.kind = BatchCommand::Kind::Program;
        // The whole line is split, so the first element is the program word and the rest are its
        // arguments.
        command.args = platform::SplitWindowsCommandLine(line);
        const std::string& program = command.args.front();
        // A .bat or .cmd started as a program would bypass the Call handling and its parameter
        // substitution.
        if (IsBatchFileName(program) || platform::EndsWithIgnoreCase(program, ".cmd")) {
            Refuse("a batch file is run with Call");
        }
        // A path on another drive is left to the launcher, which knows its drives.
        const std::string native = Native(program);
        // When Native gives nothing, the program is kept in the tool's form.
        if (!native.empty()) {
            command.args.front() = native;
        }
    }

    void ParseCopy(BatchCommand& command, std::string_view rest) const {
        // "copy" is put back in front of the rest so that the split sees the whole line, giving
        // exactly copy, /b, source and target for a valid line.
        std::vector<std::string> words =
            platform::SplitWindowsCommandLine("copy" + std::string(rest));
        if (words.size() != 4 || !platform::EqualsIgnoreCase(words[1], "/b")) {
            Refuse("Copy takes /b, a source pattern and a target");
        }
        const std::string& source = words[2];
        // Either slash kind ends the folder. For "a\b\*.VOB" the slash is at 3, giving the folder
        // "a\b" and the pattern "*.VOB". A slash at 0 leaves no folder, and nothing after the
        // slash leaves no pattern.
        const std::size_t slash = source.find_last_of("\\/");
        if (slash == std::string::npos || slash == 0 || slash + 1 >= source.size() ||
            source[slash + 1] != '*') {
            Refuse("Copy's source is not a folder followed by a pattern that begins with *");
        }
        command.kind = BatchCommand::Kind::Copy;
        command.folder = Native(source.substr(0, slash));
        command.pattern = source.substr(slash + 1);
        command.target = Native(words[3]);
        // Native gives an empty path for a tool path it cannot place, which is what the message
        // reports.
        if (command.folder.empty() || command.target.empty()) {
            Refuse("Copy names a drive other than Z:");
        }
        // Checked on the target as written, since a trailing separator names a folder, not a file
        // to join into.
        if (words[3].back() == '\\' || words[3].back() == '/') {
            Refuse("Copy's target is not a file");
        }
    }

    void ParseCall(BatchCommand& command, std::string_view rest) const {
        rest = Trim(rest);
        if (rest.empty()) {
            Refuse("Call names no batch file");
        }
        // A quoted name loses its quotes. The arguments after it keep theirs, because the called
        // file's %1..%9 take them that way.
        auto [name, arguments] = SplitProgramWord(rest);
        if (!IsBatchFileName(name)) {
            Refuse("Call names no .bat file");
        }
        command.kind = BatchCommand::Kind::Call;
        command.file = Native(name);
        if (command.file.empty()) {
            Refuse("Call names a drive other than Z:");
        }
        command.args = SplitBatchArguments(arguments);
    }
};

std::vector<BatchCommand> Parse(const std::filesystem::path& file, const std::string& self,
                                const std::vector<std::string>& arguments,
                                std::vector<std::string>* problems) {
    // Binary mode keeps each CR, so a CR LF file and an LF file both reach the per-line CR removal
    // below.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw BatchFileError("Batch file \"" + file.string() + "\" cannot be read");
    }
    const std::string text =
        platform::FromAnsi(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<BatchCommand> commands;
    Parser parser;
    parser.file = file;
    std::size_t start = 0;
    // The <= bound also reads a last line with no LF. A text ending in LF yields one extra empty
    // line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view raw = std::string_view(text).substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        start = end + 1;
        ++parser.lineNumber;
        // Parameters are put in before trimming, so an argument's leading or trailing blanks at
        // the line's ends are trimmed away as well.
        parser.line = std::string(Trim(PutInParameters(raw, self, arguments)));
        if (parser.line.empty()) {
            continue;
        }
        try {
            // The check runs after substitution, so a control character brought in by an argument
            // is refused too. Tab is the only one allowed.
            for (char c : parser.line) {
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                    parser.Refuse("the line holds a control character");
                }
            }
            commands.push_back(parser.Parse());
        } catch (const BatchFileError& e) {
            // Without a problem list the first bad line ends the read; with one, each bad line is
            // recorded and the rest are still parsed.
            if (problems == nullptr) {
                throw;
            }
            problems->push_back(e.what());
        }
    }
    return commands;
}

void Check(const std::filesystem::path& file, const std::string& self,
           const std::vector<std::string>& arguments, int depth,
           std::vector<std::string>& problems) {
    std::vector<BatchCommand> commands;
    try {
        // Line problems go into problems directly, and only an unreadable file throws here.
        commands = Parse(file, self, arguments, &problems);
    } catch (const BatchFileError& e) {
        problems.push_back(e.what());
        return;
    }
    for (const BatchCommand& c : commands) {
        if (c.kind != BatchCommand::Kind::Call) {
            continue;
        }
        const std::string where =
            "Batch file \"" + file.string() + "\", line " + std::to_string(c.lineNumber) + ": ";
        if (!std::filesystem::exists(c.file)) {
            problems.push_back(where + "Call names a batch file that does not exist: " + c.text);
        } else if (depth + 1 >= kMaxBatchCallDepth) {
            problems.push_back(where + "calls nest too deep: " + c.text);
        } else {
            // Each Call is checked with its own arguments, so a file called twice is checked twice
            // and may report the same problem twice. Its %0 is the native path.
            Check(c.file, c.file.string(), c.args, depth + 1, problems);
        }
    }
}

}  // namespace

std::vector<BatchCommand> ReadBatchFile(const std::filesystem::path& file,
                                        const std::vector<std::string>& arguments) {
    // %0 is the file's path as given.
    return Parse(file, file.string(), arguments, nullptr);
}

std::vector<std::string> CheckBatchFile(const std::filesystem::path& file) {
    std::vector<std::string> problems;
    // The top file is checked with no arguments, so its %1..%9 put in nothing.
    Check(file, file.string(), {}, 0, problems);
    return problems;
}

bool IsBatchFileName(std::string_view program) {
    // Only ".bat" counts, so a ".cmd" name is not a batch file here.
    return platform::EndsWithIgnoreCase(program, ".bat");
}

// A quote toggles quoting and stays in the word. For a "b c" d"e f" the result is a, "b c" and d"e
// f". An unclosed quote runs the word to the end of the text.
std::vector<std::string> SplitBatchArguments(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        // Only blanks are left, or the text is empty, so the word list is complete.
        if (i == text.size()) {
            return words;
        }
        std::string word;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            if (text[i] == '"') {
                quoted = !quoted;
            }
            word += text[i++];
        }
        words.push_back(std::move(word));
    }
}

// The returned rest views the caller's text and is not trimmed: "x y.bat" 1 2 gives x y.bat and "
// 1 2". An unclosed quote makes the whole remainder the name, with an empty rest.
std::pair<std::string, std::string_view> SplitProgramWord(std::string_view line) {
    line = Trim(line);
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos) {
            return {std::string(line.substr(1)), {}};
        }
        return {std::string(line.substr(1, close - 1)), line.substr(close + 1)};
    }
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) {
        ++end;
    }
    return {std::string(line.substr(0, end)), line.substr(end)};
}

}  // namespace velundra
