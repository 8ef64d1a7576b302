/*
 * Turns matrix files into the 64 cell texts of a grid and turns cell texts back into file text,
 * and holds the bounds that cell edits are clamped to. ReadMatrixFile reads the whole file, cuts
 * it into lines with SplitLines, picks one separator from the first line and uses Split to take
 * eight fields from each of the eight lines. CellNumber reads only the leading digits of a cell;
 * ClampedHigh and ClampedLow apply the 255 and 8 bounds to single cells as they are edited.
 * MatrixFileText checks every cell with the stricter WholeNumber and writes the clamped values.
 */
#include "ui/dialogs/matrix_editor/matrix_file.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace velundra::ui {
namespace {

// Used both as the number of lines and as the number of fields per line, since the grid is 8 by 8.
constexpr std::size_t kRows = 8;
constexpr long kLowest = 8;
constexpr long kHighest = 255;

// The file's lines; nullopt for a ninth one.
std::optional<std::vector<std::string>> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    // Lets a last line that has no line end still count, while a file that ends with a line end
    // gets no extra empty line.
    bool open = false;  // a line has begun since the last line end
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, and a lone CR or LF also ends a line; for example
            // "a\r\n\r\nb" gives "a", "" and "b".
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(std::move(line));
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
        // Gives up as soon as a ninth line ends, so a large file is not split to its end; an empty
        // line after the eighth line end already counts as the ninth.
        if (lines.size() > kRows) {
            return std::nullopt;
        }
    }
    if (open) {
        lines.push_back(std::move(line));
    }
    // Catches a ninth line that has no line end after it.
    if (lines.size() > kRows) {
        return std::nullopt;
    }
    return lines;
}

// Every occurrence of the separator cuts the line, so adjacent separators give empty fields ("1
// 2" split on " " gives "1", "" and "2"); a line without the separator comes back whole as a
// single field.
std::vector<std::string> Split(const std::string& line, std::string_view separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = line.find(separator); at != std::string::npos;
         at = line.find(separator, start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + separator.size();
    }
    fields.push_back(line.substr(start));
    return fields;
}

// A whole number, blanks around it allowed.
std::optional<long> WholeNumber(std::string_view text) {
    // Only spaces are trimmed here; a tab makes the text not a number.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    // At most nine digits keeps value * 10 within even a 32-bit long, because 999999999 is below
    // 2^31.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// read.outcome starts as Unreadable, so every early return that does not set it reports Unreadable
// with empty cells.
MatrixFileRead ReadMatrixFile(const std::filesystem::path& file) {
    MatrixFileRead read;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return read;
    }
    // Binary mode keeps each CR, which SplitLines needs in order to tell CR LF apart from the
    // other line ends.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return read;
    }
    const std::optional<std::vector<std::string>> lines = SplitLines(bytes);
    if (!lines) {
        return read;
    }
    // Fewer than eight lines, or an eighth line that is empty, is a WrongShape file.
    if (lines->size() < kRows || (*lines)[kRows - 1].empty()) {
        read.outcome = MatrixFileRead::Outcome::WrongShape;
        return read;
    }
    std::string_view separator;
    // The candidates are tried in this order and the first one found in the first line wins, so
    // "16,11 10" is split on " ". ">>" comes before ">" because ">" would split "a>>b" into "a",
    // "" and "b".
    for (std::string_view candidate : {" ", "*", ">>", ">", ",", ";"}) {
        if (lines->front().find(candidate) != std::string::npos) {
            separator = candidate;
            break;
        }
    }
    if (separator.empty()) {
        read.outcome = MatrixFileRead::Outcome::WrongShape;
        return read;
    }
    MatrixCells cells;
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::vector<std::string> fields = Split((*lines)[row], separator);
        // A row with too few fields makes the whole file Unreadable; any fields past the eighth
        // are ignored.
        if (fields.size() < kRows) {
            return read;
        }
        for (std::size_t column = 0; column < kRows; ++column) {
            // Fields are kept untrimmed, so "16, 11" split on "," keeps " 11" with its blank.
            cells[row * kRows + column] = fields[column];
        }
    }
    read.outcome = MatrixFileRead::Outcome::Loaded;
    read.cells = std::move(cells);
    return read;
}

// Skips leading spaces and then reads digits up to the first non-digit: "12abc" gives 12, while
// "abc" and "" give 0.
long CellNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Past any bound that matters; a long run of digits must not overflow.
        value = value > 100000 ? value : value * 10 + (c - '0');
    }
    return value;
}

// "300" becomes "255"; any other text, "12x" included, comes back unchanged.
std::string ClampedHigh(const std::string& text) {
    return CellNumber(text) > kHighest ? std::to_string(kHighest) : text;
}

// An empty cell reads as 0 and so becomes "8", as does "5"; everything else is left as it stands.
std::string ClampedLow(const std::string& text) {
    return CellNumber(text) < kLowest ? std::to_string(kLowest) : text;
}

// The text is built in out and assigned only on success, so text is left unchanged when a cell
// fails.
bool MatrixFileText(const MatrixCells& cells, std::string& text, std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::optional<long> value = WholeNumber(cells[i]);
        if (!value) {
            // Cell index 10 is named as row 2, column 3.
            error = "Row " + std::to_string(i / kRows + 1) + ", column " +
                    std::to_string(i % kRows + 1) + " holds \"" + cells[i] +
                    "\", not a whole number";
            return false;
        }
        // " 3 " is saved as 8 and "999" as 255.
        const long clamped = *value < kLowest ? kLowest : *value > kHighest ? kHighest : *value;
        out += std::to_string(clamped);
        // The eighth value of each row is followed by CR LF and every other value by a blank, so
        // the last line also ends with CR LF.
        out += i % kRows == kRows - 1 ? "\r\n" : " ";
    }
    text = std::move(out);
    return true;
}

}  // namespace velundra::ui
