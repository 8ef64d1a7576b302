/*
 * Runs the modal Custom Matrix window: two 8 by 8 grids of three-character cells, one for the
 * intra and one for the non-intra matrix, filled from DvdTables at construction. The six grid
 * buttons load a grid from a .mtx file, reset it to the table values, or save it as Intra.mtx or
 * NonIntra.mtx in the program folder, and the exit button closes the window. The event filter lets
 * only digits into a cell and highlights the focused one, and ClampedHigh on each change and
 * ClampedLow on losing focus limit the values. Closing goes through ConfirmMatrixExit, which marks
 * the custom matrix in the menu and options when both files are installed.
 */
#include "ui/dialogs/matrix_editor/matrix_editor.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <string>

#include "core/language_messages.h"
#include "core/settings.h"
#include "job/install_files.h"
#include "model/dvd_tables.h"
#include "model/model_roots.h"
#include "platform/atomic_file.h"
#include "platform/file_picker.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/matrix_editor/matrix_file.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/menu_bar.h"
#include "ui/main/menu_marks.h"

namespace velundra::ui {
namespace {

// Message entries for a half-installed pair: kNoIntraFile is shown when Intra.mtx is absent,
// kNoNonIntraFile when NonIntra.mtx is.
constexpr int kNoIntraFile = 60;
constexpr int kNoNonIntraFile = 61;
constexpr int kHelpContext = 39;
// The matrix menu entries are indexed 0 to kMatrices - 1 under "matricies", and index
// kCustomMatrix is the custom one.
constexpr int kMatrices = 11;
constexpr int kCustomMatrix = 10;
// Property set on each cell to 0 for intra or 1 for non-intra; eventFilter handles only widgets
// that carry it.
constexpr char kCellGrid[] = "grid";

const char* FileName(CustomMatrixDialog::Grid grid) {
    return grid == CustomMatrixDialog::Grid::Intra ? "Intra.mtx" : "NonIntra.mtx";
}

// An OK-only message with no title and no icon.
void Tell(const std::string& text) {
    platform::View().ShowMessage(
        {text, "", platform::MessageButtons::Ok, platform::MessageIcon::None});
}

}  // namespace

CustomMatrixDialog::CustomMatrixDialog(MenuMarks& marks, QWidget* parent)
    : QDialog(parent), marks_(marks) {
    setObjectName(QStringLiteral("CustomMatrix"));
    setWindowTitle(QStringLiteral("Custom Matrix"));
    setModal(true);
    // With WA_DeleteOnClose off, closing only hides the window, and the cells keep their values.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* menu = new QMenuBar(this);
    QAction* help = menu->addAction(QStringLiteral("How Do I ...?"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(kHelpContext); });

    auto* frame1 = new QGroupBox(QStringLiteral("Intra"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame2 = new QGroupBox(QStringLiteral("Inter (Non-Intra)"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    // Cells are named Text1_0 to Text1_63 and Text2_0 to Text2_63.
    MakeGrid(frame1, Grid::Intra, "Text1_");
    MakeGrid(frame2, Grid::NonIntra, "Text2_");

    auto* label = new QLabel(QStringLiteral("Values of 8 - 255 are supported by HC Encoder"), this);
    label->setObjectName(QStringLiteral("Label1"));

    struct ButtonSpec {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const ButtonSpec specs[] = {
        {"LoadIntra", "Load Intra Matrix File", "This will load a new Intra Matrix file"},
        {"LoadNonIntra", "Load Inter Matrix File", "This will load a new Non-Intra matrix file"},
        {"ResetIntra", "Reset Intra Matrix",
         "This will reset the Intra Matrix to the default MPEG matrix"},
        {"ResetNonIntra", "Reset Inter Matrix",
         "This will reset the Non-Intra Matrix to the default MPEG matrix"},
        {"SaveIntra", "Save Intra Matrix",
         "This will save the Intra Matrix file into the install directory"},
        {"SaveNonIntra", "Save Inter Matrix",
         "This will save the Non-Intra Matrix file into the install directory"},
        {"ExitButton", "", "Exit"},
    };
    auto* buttons = new QGridLayout;
    // The intra and inter buttons as wide as each other, under their matrices; the exit
    // button's picture on a row of its own.
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(1, 1);
    auto* exitRow = new QHBoxLayout;
    int at = 0;
    // Captioned buttons fill the grid in spec order, at / 2 giving the row and at % 2 the column:
    // LoadIntra at (0,0), LoadNonIntra at (0,1), ResetIntra at (1,0) and so on, so intra buttons
    // stay in column 0. The empty-captioned exit spec becomes the picture button on its own row.
    for (const ButtonSpec& spec : specs) {
        lvButtons_H* button =
            *spec.caption == '\0'
                ? MakePictureButton(this, spec.name, StandardPicture::Exit, QString::fromUtf8(spec.tip))
                : MakeButton(this, spec.name, QString::fromUtf8(spec.caption), QString::fromUtf8(spec.tip));
        if (button->Caption().isEmpty()) {
            exitRow->addWidget(button);
            exitRow->addStretch(1);
        } else {
            buttons->addWidget(button, at / 2, at % 2);
            ++at;
        }
        const std::string name = spec.name;
        // A name containing NonIntra acts on the non-intra grid and any other on the intra grid. A
        // Load, Reset or Save prefix picks the action; the remaining name, ExitButton, calls
        // close, which goes through closeEvent.
        connect(button, &lvButtons_H::MouseDown, this, [this, name] {
            const Grid grid = name.find("NonIntra") != std::string::npos ? Grid::NonIntra
                                                                         : Grid::Intra;
            if (name.rfind("Load", 0) == 0) {
                LoadMatrix(grid);
            } else if (name.rfind("Reset", 0) == 0) {
                ResetMatrix(grid);
            } else if (name.rfind("Save", 0) == 0) {
                SaveMatrix(grid);
            } else {
                close();
            }
        });
    }

    auto* grids = new QHBoxLayout;
    grids->addWidget(frame1);
    grids->addWidget(frame2);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(grids);
    layout->addWidget(label);
    layout->addLayout(buttons);
    layout->addLayout(exitRow);

    // Both grids get their table values before gridsLoaded_ is set, so the change handlers skip
    // these first texts.
    ResetMatrix(Grid::Intra);
    ResetMatrix(Grid::NonIntra);
    gridsLoaded_ = true;
}

// Cell i sits in row i / 8 and column i % 8, so cell 19 is in row 2, column 3; each cell's events
// pass through this dialog's eventFilter.
void CustomMatrixDialog::MakeGrid(QWidget* frame, Grid grid, const char* prefix) {
    auto* layout = new QGridLayout(frame);
    Cells& cells = CellsOf(grid);
    for (int i = 0; i < 64; ++i) {
        auto* cell = new QLineEdit(frame);
        cell->setObjectName(QString::fromLatin1(prefix) + QString::number(i));
        cell->setProperty(kCellGrid, grid == Grid::Intra ? 0 : 1);
        cell->installEventFilter(this);
        // Setting the text here fires this handler again with the clamped text; the comparison
        // calls setText only when ClampedHigh changed something.
        connect(cell, &QLineEdit::textChanged, this, [this, cell](const QString& text) {
            if (!gridsLoaded_) {
                return;
            }
            const std::string clamped = ClampedHigh(text.toStdString());
            if (clamped != text.toStdString()) {
                cell->setText(QString::fromStdString(clamped));
            }
        });
        layout->addWidget(cell, i / 8, i % 8);
        cells[static_cast<std::size_t>(i)] = cell;
    }
}

// index must be 0 to 63; the array is indexed without a check.
QLineEdit* CustomMatrixDialog::Cell(Grid grid, int index) const {
    return CellsOf(grid)[static_cast<std::size_t>(index)];
}

// Every cell takes the font of the last non-intra cell, or a default font while that pointer is
// null. Each value comes from DvdTables by cell index 0 to 63.
void CustomMatrixDialog::ResetMatrix(Grid grid) {
    Cells& cells = CellsOf(grid);
    const QFont font = nonIntra_[63] != nullptr ? nonIntra_[63]->font() : QFont();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto code = static_cast<std::int16_t>(i);
        const int value = grid == Grid::Intra ? DvdTables().Intra(code) : DvdTables().NonIntra(code);
        QLineEdit* cell = cells[i];
        cell->setText(QString::number(value));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrame(false);
        cell->setFont(font);
        cell->setMaxLength(3);
    }
}

void CustomMatrixDialog::LoadMatrix(Grid grid) {
    const bool intra = grid == Grid::Intra;
    const std::string path = platform::PickFile(
        {intra ? "Intra Matrix File" : "Non-Intra Matrix File",
         intra ? "Intra Matrix | *.mtx" : "Non-Intra Matrix | *.mtx", ""});
    // An empty path from the picker means no file was chosen, and the grid stays as it is.
    if (path.empty()) {
        return;
    }
    const MatrixFileRead read = ReadMatrixFile(path);
    // A file of the wrong shape gets a message. An unreadable one returns here without a message,
    // and in both cases the grid is kept.
    switch (read.outcome) {
        case MatrixFileRead::Outcome::WrongShape:
            Tell(std::string(kMatrixShapeMessage));
            return;
        case MatrixFileRead::Outcome::Unreadable:
            return;
        case MatrixFileRead::Outcome::Loaded:
            break;
    }
    Cells& cells = CellsOf(grid);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The change rule first: a cell keeps only 3 characters, and "1000" is "255".
        cells[i]->setText(QString::fromStdString(ClampedHigh(read.cells[i])));
    }
}

void CustomMatrixDialog::SaveMatrix(Grid grid) {
    MatrixCells texts;
    const Cells& cells = CellsOf(grid);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        texts[i] = cells[i]->text().toStdString();
    }
    std::string text;
    std::string error;
    // MatrixFileText checks the 64 texts and builds the file's text; on failure its error is shown
    // and no file is written.
    if (!MatrixFileText(texts, text, error)) {
        Tell(std::string("Matrix not saved: ") + error);
        return;
    }
    // A file of the name in another letter case is the one replaced.
    const std::filesystem::path folder = platform::ProgramFolder();
    // A file found by FindIgnoringCase keeps its existing spelling; otherwise the name is joined
    // to the program folder as it stands.
    const std::filesystem::path file =
        platform::FindIgnoringCase(folder, FileName(grid)).value_or(folder / FileName(grid));
    // An exception from WriteFileAtomically is caught and shown with the file's path and the
    // exception's text.
    try {
        platform::WriteFileAtomically(file, text);
    } catch (const std::exception& e) {
        Tell("Matrix not saved: " + file.string() + " could not be written (" + e.what() + ")");
    }
}

// Returns whether the window may close. With both files installed, the custom entry (index 10) is
// enabled and left the only checked one of the 11 matrix entries, and HCMatrix becomes 10. With
// neither installed, it closes with no change. With only one, the user is asked with the message
// for the missing file, and Yes closes without touching the menu.
bool CustomMatrixDialog::ConfirmMatrixExit() {
    const bool intra = InstallFileExists("Intra.mtx");
    const bool nonIntra = InstallFileExists("NonIntra.mtx");
    if (intra && nonIntra) {
        const std::string custom = Indexed("matricies", kCustomMatrix);
        marks_.SetEnabled(custom, true);
        for (int i = 0; i < kMatrices; ++i) {
            marks_.Uncheck(Indexed("matricies", i));
        }
        marks_.Check(custom);
        Options().HCMatrix = kCustomMatrix;
        return true;
    }
    if (!intra && !nonIntra) {
        return true;
    }
    platform::MessageRequest question{MessageText(intra ? kNoNonIntraFile : kNoIntraFile), "",
                                      platform::MessageButtons::YesNo,
                                      platform::MessageIcon::Question};
    question.raisedByUser = true;
    return platform::View().ShowMessage(question) == platform::MessageAnswer::Yes;
}

void CustomMatrixDialog::closeEvent(QCloseEvent* event) {
    if (ConfirmMatrixExit()) {
        event->accept();
    } else {
        // Ignoring the event keeps the window open after a No.
        event->ignore();
    }
}

bool CustomMatrixDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<QLineEdit*>(watched);
    // Other widgets go straight to the base filter; for cells every event also reaches it, unless
    // a key is swallowed below.
    if (cell == nullptr || !cell->property(kCellGrid).isValid()) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Only digits and backspace reach a cell; keys without a character (Tab, the
            // arrows) still move about.
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Backspace and keys with empty text pass; a printable non-digit such as "a" or "." is
            // swallowed by returning true.
            if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text.at(0).isPrint() &&
                !text.at(0).isDigit()) {
                return true;
            }
            break;
        }
        case QEvent::FocusIn: {
            // Only the focused cell's own grid is recoloured, yellow for it and white for the
            // rest, so the other grid keeps its last highlight.
            const Grid grid = cell->property(kCellGrid).toInt() == 0 ? Grid::Intra : Grid::NonIntra;
            for (QLineEdit* other : CellsOf(grid)) {
                other->setStyleSheet(other == cell ? QStringLiteral("background: yellow;")
                                                   : QStringLiteral("background: white;"));
            }
            // After the click that focused it has placed the cursor.
            QTimer::singleShot(0, cell, [cell] { cell->selectAll(); });
            break;
        }
        case QEvent::FocusOut: {
            // ClampedLow applies only as the cell is left, not on each change, and the text is
            // replaced only when ClampedLow changes it.
            const std::string low = ClampedLow(cell->text().toStdString());
            if (low != cell->text().toStdString()) {
                cell->setText(QString::fromStdString(low));
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velundra::ui
