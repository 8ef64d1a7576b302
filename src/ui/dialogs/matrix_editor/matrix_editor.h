#pragma once

#include <QDialog>
#include <array>

class QCloseEvent;
class QLineEdit;

namespace velundra::ui {

class MenuMarks;
class lvButtons_H;

// The window "Custom Matrix": the intra and non-intra quantiser matrices of the HC encoder
// as two 8x8 grids, each loaded from a matrix file, reset to the defaults or saved as
// Intra.mtx / NonIntra.mtx in the program folder. Closing with both files there makes the
// custom matrices the HC choice (through the main window's marks). It opens with the
// defaults every time; it is made for one showing.
class CustomMatrixDialog final : public QDialog {
    Q_OBJECT

public:
    enum class Grid { Intra, NonIntra };

    explicit CustomMatrixDialog(MenuMarks& marks, QWidget* parent = nullptr);

    QLineEdit* Cell(Grid grid, int index) const;

    void ResetMatrix(Grid grid);
    void LoadMatrix(Grid grid);
    void SaveMatrix(Grid grid);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Cells = std::array<QLineEdit*, 64>;
    Cells& CellsOf(Grid grid) { return grid == Grid::Intra ? intra_ : nonIntra_; }
    const Cells& CellsOf(Grid grid) const { return grid == Grid::Intra ? intra_ : nonIntra_; }
    void MakeGrid(QWidget* frame, Grid grid, const char* prefix);
    // Whether the window may close; may set the main window's custom matrix choice.
    bool ConfirmMatrixExit();

    MenuMarks& marks_;
    Cells intra_{};
    Cells nonIntra_{};
    bool gridsLoaded_{false};
};

}  // namespace velundra::ui
