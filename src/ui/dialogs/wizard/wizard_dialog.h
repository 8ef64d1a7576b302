#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "ui/dialogs/wizard/wizard_flow.h"
#include "ui/dialogs/wizard/wizard_start.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace velundra::ui {

class lvButtons_H;
class MenuMarks;

// The set-up wizard "Wizard": a modeless window that leads the user through the source
// drive, the output folder, the menu language and size, the encoder and four run options,
// one page at a time, and starts the job from its last page. It holds no settings of its
// own: each choice goes at once where the main window and the option dialogs keep it. One
// window lives as long as the program; each opening starts again at page 1.
class WizardDialog final : public QDialog {
    Q_OBJECT

public:
    explicit WizardDialog(MenuMarks& marks, QWidget* parent = nullptr);

    // The wizard list, which the drive lister fills on page 1 (the view's wizard drive list).
    QComboBox* DriveList() const { return combo1_; }
    // The stages for the jobs it starts (tests give stand-ins).
    DriverStages stages = DefaultDriverStages();
    // Shows the encoder settings (the main window's Encoder dialog unless replaced).
    std::function<void()> showEncoderSettings;
    // Runs a start as the main window's own (its stop and close act on the job); empty: the
    // start runs as it is.
    std::function<void(const std::function<void()>& start)> runStart;
    // What the last start gave; none before one.
    const std::optional<WizardStartResult>& LastStart() const { return lastStart_; }
    const WizardFlow& Flow() const { return flow_; }

    // The menu item's opening: loaded afresh when not on screen, else brought to the front.
    void Open();
    void Next();
    void Back();
    void PickOutputFolder();
    void Any2();
    void Start();
    void ChooseEncoder(int option);  // 1 to 5
    void ToggleRunOption(int box);   // 1 to 4

private:
    void Render();

    MenuMarks& marks_;
    WizardFlow flow_;
    std::optional<WizardStartResult> lastStart_;
    int shownFills_{-1};
    QLabel* label1_;
    QComboBox* combo1_;
    lvButtons_H* any1_;
    QLabel* label2_;
    QGroupBox* frame1_;
    std::array<QRadioButton*, 5> options_{};
    lvButtons_H* any2_;
    lvButtons_H* next_;
    lvButtons_H* back_;
    std::array<QLabel*, 5> summary_{};  // Label3 to Label7, index 1
    std::array<QCheckBox*, 4> checks_{};
};

}  // namespace velundra::ui
