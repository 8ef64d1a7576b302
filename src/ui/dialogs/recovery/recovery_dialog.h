#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "ui/dialogs/recovery/recovery_steps.h"

class QComboBox;
class QCloseEvent;

namespace velundra::ui {

class JobControl;
class lvButtons_H;
class MenuMarks;

// The recovery window "Recovery": the user picks an interrupted job's recovery log, its
// completed stages are listed as resume points, and "Begin Recovery" runs the job again from
// the stage after the chosen one. Reading a log already puts the job's header back into the
// options and the main window (its menus through marks).
class RecoveryDialog final : public QDialog {
    Q_OBJECT

public:
    explicit RecoveryDialog(MenuMarks& marks, QWidget* parent = nullptr);

    // The stages for the jobs it starts (tests give stand-ins).
    DriverStages stages = DefaultDriverStages();
    // Runs a start as the main window's own (its stop and close act on the job); empty: the
    // start runs as it is.
    std::function<void(const std::function<void()>& start)> runStart;
    // What the last Begin Recovery gave; none before one.
    const std::optional<RecoveryStartResult>& LastStart() const { return lastStart_; }

    void Browse();
    void Begin();
    void Cancel();
    // The resume point the list shows ("VTS3 - DVD2AVI"); empty when none.
    std::string ChosenStep() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MenuMarks& marks_;
    std::optional<RecoveryLogLoaded> loaded_;
    std::optional<RecoveryStartResult> lastStart_;
    QComboBox* combo1_;
    lvButtons_H* browse_;
    lvButtons_H* cancel_;
    lvButtons_H* begin_;
};

// Makes this the main window's recovery window: its menu item shows it, the jobs it starts
// run as the start button's, and a start button reading "Begin Recovery" hides it and
// resumes from the step its list shows.
void AttachRecoveryWindow(RecoveryDialog& recovery, JobControl& jobs);

}  // namespace velundra::ui
