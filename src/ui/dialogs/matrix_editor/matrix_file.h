#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace velundra::ui {

// The 64 cells of a matrix grid as texts, row by row.
using MatrixCells = std::array<std::string, 64>;

// The message a matrix file of the wrong shape gets.
inline constexpr std::string_view kMatrixShapeMessage =
    "Incorrect Matrix File - Ensure it is 8 * 8 sequence; Supported seperators are whitespace "
    "* > >> , ;";

struct MatrixFileRead {
    enum class Outcome {
        Loaded,      // cells holds the file's 64 fields, as they stand
        WrongShape,  // fewer than eight lines, or no separator: the user is told
        Unreadable,  // no file, a ninth line or a line of fewer than 8 fields: nothing said
    };
    Outcome outcome{Outcome::Unreadable};
    MatrixCells cells{};
};

// Reads a matrix file whole: at most 8 lines (a line ends at CR, CR LF or LF; one line end
// after the eighth line is fine), split by the first of " ", "*", ">>", ">", "," and ";"
// found in the first line, fields 1 to 8 of each line taken untrimmed and unchecked. A file
// that fails anywhere yields no cells, so a grid is filled all at once or not at all.
MatrixFileRead ReadMatrixFile(const std::filesystem::path& file);

// The number at the start of a cell's text (0 when there is none), as the cell rules read it.
long CellNumber(std::string_view text);

// A cell's text after a change: a number above 255 becomes "255".
std::string ClampedHigh(const std::string& text);
// A cell's text when the focus leaves it: a number below 8 (an empty cell too) becomes "8".
std::string ClampedLow(const std::string& text);

// The 8 lines of a matrix file for the cells (values without leading zeros, one blank
// between them, CR LF after each line). A cell must hold a whole number, blanks around it
// allowed; it is saved clamped to 8..255, which the encoder takes. Returns false and names
// the first cell that is not a number (row and column from 1) in `error`.
bool MatrixFileText(const MatrixCells& cells, std::string& text, std::string& error);

}  // namespace velundra::ui
