// The custom matrix window offscreen: its cells' rules, loading, resetting and saving the
// grids, and the close check that makes the saved matrices the HC choice.
#include "ui/dialogs/matrix_editor/matrix_editor.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "pipeline/video/encoder_hc.h"
#include "support/qt_application.h"
#include "ui/dialogs/matrix_editor/matrix_file.h"
#include "support/scripted_file_picker.h"
#include "ui/controls/button_control.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using Grid = ui::CustomMatrixDialog::Grid;
using platform::MessageAnswer;

// Each test opens a window on the fixture's marks, after Records() and the Qt application are set
// up.
class MatrixEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        TestApplication();
    }
    // Press and release at the button's centre make a full click.
    static void Press(ui::CustomMatrixDialog& dialog, const char* name) {
        auto* button = dialog.findChild<ui::lvButtons_H*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    }
    static std::string Text(const QLineEdit* cell) { return cell->text().toStdString(); }
    // A FocusOut event sent directly runs the cell's leave rule without moving real focus.
    static void Leave(QLineEdit* cell) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(cell, &out);
    }
    // Always the same file, rewritten on each call, so every load below reads only the text given
    // last.
    fs::path MatrixFile(const std::string& text) const { return Touch(dir / "user.mtx", text); }
};

TEST_F(MatrixEditorTest, CellsTakeDigitsOnlyAndStayWithin8To255) {
    // Saved files do not matter: the window opens with the defaults.
    Touch("Intra.mtx", "99 99 99 99 99 99 99 99\r\n");
    ui::CustomMatrixDialog dialog(marks);
    // Default cells: Intra starts at 8 and its eighth cell is 34; NonIntra runs from 16 up to 33.
    EXPECT_EQ(Text(dialog.Cell(Grid::Intra, 0)), "8");
    EXPECT_EQ(Text(dialog.Cell(Grid::Intra, 7)), "34");
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 0)), "16");
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 63)), "33");

    QLineEdit* cell = dialog.Cell(Grid::Intra, 10);
    cell->clear();
    // "30" then "0" would make 300, so the cell clamps to 255 as soon as the third digit is typed.
    // Typing "a5b." keeps only the digit 5.
    QTest::keyClicks(cell, "30");
    EXPECT_EQ(Text(cell), "30");
    QTest::keyClicks(cell, "0");
    EXPECT_EQ(Text(cell), "255") << "as the third digit arrives";
    cell->clear();
    QTest::keyClicks(cell, "a5b.");
    EXPECT_EQ(Text(cell), "5");
    // Leaving a cell raises 5 to the minimum 8, and leaving an empty cell also gives 8.
    Leave(cell);
    EXPECT_EQ(Text(cell), "8");
    cell->clear();
    Leave(cell);
    EXPECT_EQ(Text(cell), "8");
}

TEST_F(MatrixEditorTest, LoadFillsAGridWholeOrNotAtAll) {
    ui::CustomMatrixDialog dialog(marks);
    std::string rows;
    // Row 2 holds comma-separated values out of range. Cell index is row*8+column, so cells 16, 17
    // and 18 get 300, 4 and 1000, and the loaded cell values are clamped to 255, left at 4 and
    // clamped to 255.
    for (int r = 0; r < 8; ++r) {
        rows += r == 2 ? "300,4,1000,20,20,20,20,20\r\n" : "20,20,20,20,20,20,20,20\r\n";
    }
    {
        // The picker is scoped so that it answers this load only and its single request can be
        // checked.
        ScriptedFilePicker picker(MatrixFile(rows).string());
        Press(dialog, "LoadNonIntra");
        ASSERT_EQ(picker.requests.size(), 1u);
        EXPECT_EQ(picker.requests[0].title, "Non-Intra Matrix File");
        EXPECT_EQ(picker.requests[0].filter, "Non-Intra Matrix | *.mtx");
    }
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 0)), "20");
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 16)), "255");
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 17)), "4") << "raised only when left";
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 18)), "255");
    EXPECT_EQ(Text(dialog.Cell(Grid::Intra, 0)), "8") << "the other grid is untouched";

    // A file that fails anywhere changes no cell; a wrong shape is told.
    std::string shortLast = rows.substr(0, rows.rfind("20,20\r\n")) + "20\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> texts;
    } cases[] = {
        {"a short last line", shortLast, {}},
        {"tabs", "1\t2\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
         {std::string(ui::kMatrixShapeMessage)}},
    };
    // Each case fails silently or with the shape message, and the Intra grid keeps its defaults of
    // 8 and 83.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.messages.clear();
        ScriptedFilePicker picker(MatrixFile(c.text).string());
        Press(dialog, "LoadIntra");
        EXPECT_EQ(view.MessageTexts(), c.texts);
        EXPECT_EQ(Text(dialog.Cell(Grid::Intra, 0)), "8");
        EXPECT_EQ(Text(dialog.Cell(Grid::Intra, 63)), "83");
    }

    // Reset brings cell 16 back from 255 to its default of 18.
    Press(dialog, "ResetNonIntra");
    EXPECT_EQ(Text(dialog.Cell(Grid::NonIntra, 16)), "18");
}

TEST_F(MatrixEditorTest, SavingWritesTheGridsFilesAndRefusesANonNumber) {
    ui::CustomMatrixDialog dialog(marks);
    Press(dialog, "SaveIntra");
    // The default Intra grid saves to exactly the golden file.
    EXPECT_EQ(ReadFile(home() / "Intra.mtx"), ReadFile(fs::path(VELUNDRA_UI_GOLDEN) / "Intra.mtx"));

    // A loaded field that is no number.
    std::string rows;
    for (int r = 0; r < 8; ++r) {
        rows += r == 7 ? "20 20 20 20 20 20 20 x\r\n" : "20 20 20 20 20 20 20 20\r\n";
    }
    ScriptedFilePicker picker(MatrixFile(rows).string());
    Press(dialog, "LoadIntra");
    // The save names the first bad field by 1-based row and column, and the earlier saved file
    // stays as it was.
    Press(dialog, "SaveIntra");
    EXPECT_EQ(view.MessageTexts(),
              (std::vector<std::string>{
                  "Matrix not saved: Row 8, column 8 holds \"x\", not a whole number"}));
    EXPECT_EQ(ReadFile(home() / "Intra.mtx"), ReadFile(fs::path(VELUNDRA_UI_GOLDEN) / "Intra.mtx"))
        << "the saved file is kept";
}

TEST_F(MatrixEditorTest, ClosingWithBothFilesChoosesTheCustomMatrices) {
    // HC matrix choice 4 is in effect before the window opens.
    Options().HCMatrix = 4;
    marks.Check("matricies4");
    {
        ui::CustomMatrixDialog dialog(marks);
        dialog.show();
        Press(dialog, "SaveIntra");
        view.answers = {MessageAnswer::No};
        // Only the Intra file exists, so Exit asks first. No keeps the window open; Yes closes it
        // and leaves choice 4 as it was.
        Press(dialog, "ExitButton");
        EXPECT_TRUE(dialog.isVisible()) << "No keeps the window open";
        EXPECT_EQ(view.MessageTexts(),
                  (std::vector<std::string>{"No Inter (Non-Intra) matrix file exists, Exit anyway?"}));
        view.answers = {MessageAnswer::Yes};
        EXPECT_TRUE(dialog.close());
        EXPECT_EQ(Options().HCMatrix, 4);
        EXPECT_TRUE(marks.Checked("matricies4"));
    }
    {
        ui::CustomMatrixDialog dialog(marks);
        dialog.show();
        Press(dialog, "SaveNonIntra");
        view.messages.clear();
        // With both files saved, closing asks nothing and switches the HC choice to 10, checked
        // and enabled, and clears the check on 4.
        EXPECT_TRUE(dialog.close());
        EXPECT_TRUE(view.messages.empty());
    }
    EXPECT_EQ(Options().HCMatrix, 10);
    EXPECT_TRUE(marks.Checked("matricies10"));
    EXPECT_TRUE(marks.Enabled("matricies10"));
    EXPECT_FALSE(marks.Checked("matricies4"));
    // The rows the HC control file takes from the saved files.
    EXPECT_EQ(MatrixFileLines((home() / "Intra.mtx").string()),
              ReadFile(fs::path(VELUNDRA_UI_GOLDEN) / "Intra.mtx"));
    // The first NonIntra row of eight two-digit values with single spaces is 23 characters; with
    // "\r\n" that makes the 25 compared.
    EXPECT_EQ(MatrixFileLines((home() / "NonIntra.mtx").string()).substr(0, 25),
              "16 17 18 19 20 21 22 23\r\n");
}

}  // namespace
}  // namespace velundra::testing
