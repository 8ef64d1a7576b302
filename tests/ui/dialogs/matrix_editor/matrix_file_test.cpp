// Matrix files: how a user's file is split into the 64 cells or refused, the cell rules, and
// the file the grids are saved as.
#include "ui/dialogs/matrix_editor/matrix_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using Outcome = ui::MatrixFileRead::Outcome;

// Eight lines of the values 10 + 8 * row + column, joined by sep, each ended by end.
std::string Rows(const std::string& sep, const std::string& end = "\r\n", int perLine = 8,
                 int lines = 8) {
    // With the default eight lines of eight, the values run from 10 to 73 and each appears once,
    // so a cell's text shows where it was read from.
    std::string text;
    for (int r = 0; r < lines; ++r) {
        for (int k = 0; k < perLine; ++k) {
            // No separator goes before a line's first value: with sep "," the first line is
            // "10,11,12,13,14,15,16,17".
            text += (k ? sep : "") + std::to_string(10 + 8 * r + k);
        }
        // The last line gets its end too; the case without a final line end cuts the two
        // characters of "\r\n" off instead.
        text += end;
    }
    return text;
}

TEST(MatrixFileTest, ReadTable) {
    struct Case {
        const char* name;
        std::string text;
        Outcome outcome;
        // Cell 8 is the ninth value read, 10 + 8 * 1 + 0 = 18; cell 63 is the last, 10 + 8 * 7 + 7
        // = 73.
        std::string cell8 = "18";  // row 2, column 1
        std::string cell63 = "73";
    };
    std::string shortRow = Rows(",");
    // 45 is 10 + 8 * 4 + 3, so removing ",45" drops one field from the line that starts at 42; no
    // other ",45" occurs among 10 to 73.
    shortRow.replace(shortRow.find(",45"), 3, "");  // row 4 has 7 fields
    // Split at blanks, every field but a line's last keeps its comma, so cell 8 reads "18," while
    // cell 63, which ends its line, stays "73".
    std::string mixed = Rows(", ");
    const std::vector<Case> cases = {
        {"commas", Rows(","), Outcome::Loaded},
        {"blanks", Rows(" "), Outcome::Loaded},
        {"stars", Rows("*"), Outcome::Loaded},
        {"double arrows", Rows(">>"), Outcome::Loaded},
        {"arrows", Rows(">"), Outcome::Loaded},
        {"semicolons", Rows(";"), Outcome::Loaded},
        {"line feeds only", Rows(",", "\n"), Outcome::Loaded},
        {"carriage returns only", Rows(",", "\r"), Outcome::Loaded},
        {"no line end after the eighth line", Rows(",").substr(0, Rows(",").size() - 2),
         Outcome::Loaded},
        {"nine values a line: the first 8", Rows(",", "\r\n", 9), Outcome::Loaded},
        // The blank comes first in the list: "10," is the first field.
        {"blanks and commas split at the blanks", mixed, Outcome::Loaded, "18,"},
        {"tabs", Rows("\t"), Outcome::WrongShape},
        {"seven lines", Rows(",", "\r\n", 8, 7), Outcome::WrongShape},
        {"an empty eighth line", Rows(",", "\r\n", 8, 7) + "\r\n", Outcome::WrongShape},
        {"an empty line after the eighth", Rows(",") + "\r\n", Outcome::Unreadable},
        {"nine lines", Rows(",", "\r\n", 8, 9), Outcome::Unreadable},
        {"a short line", shortRow, Outcome::Unreadable},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "m.mtx";
        // Binary mode writes each line end as given; trunc drops the previous case's text, and the
        // temporary stream is closed at the end of this statement, before the read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const ui::MatrixFileRead read = ui::ReadMatrixFile(file);
        EXPECT_EQ(read.outcome, c.outcome);
        if (c.outcome == Outcome::Loaded) {
            EXPECT_EQ(read.cells[8], c.cell8);
            EXPECT_EQ(read.cells[63], c.cell63);
        } else {
            // Nothing of a failed file reaches a grid.
            EXPECT_EQ(read.cells[0], "");
        }
    }
    EXPECT_EQ(ui::ReadMatrixFile(dir / "missing.mtx").outcome, Outcome::Unreadable);
}

TEST(MatrixFileTest, CellRules) {
    struct Case {
        const char* text;
        long number;
        const char* high;  // after a change
        const char* low;   // when the focus leaves
    } cases[] = {
        {"", 0, "", "8"},        {"5", 5, "5", "8"},       {"8", 8, "8", "8"},
        {"255", 255, "255", "255"}, {"256", 256, "255", "256"}, {"300", 300, "255", "300"},
        {"12ab", 12, "12ab", "12ab"}, {"ab", 0, "ab", "8"},   {"99999999999", 100001, "255", "99999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsing "99999999999" may give any value past 100000, so large results are folded to
        // 100001; "12ab" counts its leading digits as 12 and "ab" gives 0.
        EXPECT_EQ(ui::CellNumber(c.text) > 100000 ? 100001 : ui::CellNumber(c.text), c.number);
        // The high rule caps a number above 255 and leaves empty or non-number text as typed; the
        // low rule turns a number below 8 (empty and "ab" count as 0) into "8" and keeps the rest,
        // even "300".
        EXPECT_EQ(ui::ClampedHigh(c.text), c.high);
        EXPECT_EQ(ui::ClampedLow(c.text), c.low);
    }
}

TEST(MatrixFileTest, SavedTextClampsAndRefusesWhatIsNoNumber) {
    ui::MatrixCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cell i holds 10 + i, the values Rows gives, so the last cell is 73.
        cells[i] = std::to_string(10 + i);
    }
    // Each of these is saved changed: "4" is raised to 8, " 300" with its leading blank is capped
    // at 255, and "016" loses its leading zero.
    cells[1] = "4";
    cells[2] = " 300";
    cells[3] = "016";
    std::string text;
    std::string error;
    ASSERT_TRUE(ui::MatrixFileText(cells, text, error));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "10 8 255 16 14 15 16 17");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_TRUE(text.ends_with("73\r\n"));

    for (const char* bad : {"", "12a", "1.5", "-9"}) {
        SCOPED_TRACE(bad);
        // Cell 10 is row index 1, column index 2, which the message counts from one as row 2,
        // column 3.
        cells[10] = bad;
        // The output starts as "kept" so the check below proves a refused save leaves it
        // untouched; a negative or fractional value is refused, not clamped.
        text = "kept";
        EXPECT_FALSE(ui::MatrixFileText(cells, text, error));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(error, std::string("Row 2, column 3 holds \"") + bad + "\", not a whole number");
    }
}

}  // namespace
}  // namespace velundra::testing
