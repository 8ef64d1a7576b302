/*
 * Builds a batch line as a list of pieces, namely literal text, quoted paths and %n parameters,
 * and joins them in one of two forms. In a batch file every % of a literal or a path is doubled,
 * so that only the parameters are replaced when it runs. A plain command line has no parameters
 * and keeps % single. The writers check that each joined line survives a round trip through
 * Windows-1252 before any text is written.
 */
#include "core/batch_line.h"

#include <stdexcept>

#include "platform/process_runner.h"
#include "platform/text.h"

namespace velundra {
namespace {

// A program's or a called file's name ends at the next quote: nothing can escape one.
std::string QuotedName(const std::filesystem::path& path) {
    // The name is quoted bare, with no escaping, which is why a quote inside it has to be refused.
    const std::string tool = platform::ToolPath(path.string());
    if (tool.find('"') != std::string::npos) {
        throw std::invalid_argument("A program path cannot hold a quote: " + path.string());
    }
    return "\"" + tool + "\"";
}

// "50%" becomes "50%%", which the batch reader turns back into "50%".
std::string EscapePercent(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out;
}

// A character that changes on the way to Windows-1252 and back has no Windows-1252 form.
void CheckAnsi(const std::string& line) {
    if (platform::FromAnsi(platform::ToAnsi(line)) != line) {
        throw std::invalid_argument(
            "A batch line holds a character that Windows-1252 has not got: " + line);
    }
}

}  // namespace

BatchLine BatchLine::Program(const std::filesystem::path& program) {
    BatchLine line;
    line.pieces_.push_back({Kind::Quoted, QuotedName(program)});
    return line;
}

BatchLine BatchLine::Call(const std::filesystem::path& batchFile) {
    BatchLine line;
    line.pieces_.push_back({Kind::Literal, "Call "});
    line.pieces_.push_back({Kind::Quoted, QuotedName(batchFile)});
    return line;
}

BatchLine BatchLine::CopyJoin(const std::filesystem::path& folder, std::string_view pattern,
                              const std::filesystem::path& target) {
    // "*.VOB" passes. "VTS*.VOB" and "*\x" are refused, matching the reader's rule that the last
    // slash is followed by the pattern's *.
    if (pattern.empty() || pattern.front() != '*' ||
        pattern.find_first_of("/\\") != std::string_view::npos) {
        throw std::invalid_argument("A Copy pattern begins with * and names no folder: " +
                                    std::string(pattern));
    }
    BatchLine line;
    line.pieces_.push_back({Kind::Literal, "Copy /b "});
    // Folder and pattern are quoted as one path, so the reader finds them as one source word.
    line.Path(folder / std::string(pattern));
    line.pieces_.push_back({Kind::Literal, " "});
    line.Path(target);
    return line;
}

BatchLine& BatchLine::Text(std::string_view literal) {
    pieces_.push_back({Kind::Literal, std::string(literal)});
    return *this;
}

BatchLine& BatchLine::Path(const std::filesystem::path& path) {
    pieces_.push_back(
        {Kind::Quoted, platform::QuoteWindowsArgument(platform::ToolPath(path.string()))});
    return *this;
}

BatchLine& BatchLine::Parameter(int n) {
    if (n < 1 || n > 9) {
        throw std::invalid_argument("A batch file has the parameters %1 to %9 only");
    }
    // Stored as "%3" and never escaped, unlike the other pieces, so it stays a parameter in the
    // batch file.
    pieces_.push_back({Kind::Parameter, "%" + std::to_string(n)});
    return *this;
}

std::string BatchLine::Join(bool batchFile) const {
    std::string line;
    for (const Piece& piece : pieces_) {
        if (piece.kind == Kind::Parameter) {
            if (!batchFile) {
                // The message shows the line in its batch form, where a parameter piece is
                // allowed.
                throw std::logic_error("A command line has no parameters: " + Join(true));
            }
            line += piece.text;
        } else {
            // Literal and quoted pieces are treated alike here: the kind only sets parameters
            // apart.
            line += batchFile ? EscapePercent(piece.text) : piece.text;
        }
    }
    return line;
}

std::string BatchLine::ForBatchFile() const {
    return Join(true);
}

std::string BatchLine::ForCommandLine() const {
    return Join(false);
}

void WriteBatchFile(const std::filesystem::path& file, const std::vector<BatchLine>& lines) {
    std::string text;
    // Every line is joined and checked before the file is written, so a bad line throws with the
    // file untouched.
    for (const BatchLine& line : lines) {
        const std::string written = line.ForBatchFile();
        CheckAnsi(written);
        text += written;
        text += platform::kLineEnd;
    }
    platform::WriteAnsiFile(file, text);
}

void AppendBatchLine(const std::filesystem::path& file, const BatchLine& line) {
    const std::string written = line.ForBatchFile();
    CheckAnsi(written);
    // Only this line is checked, and lines appended earlier stay as they are.
    platform::AppendAnsiLine(file, written);
}

}  // namespace velundra
