#pragma once

#include <QDialog>

class QCloseEvent;

namespace velundra::ui {

class lvButtons_H;

// The authoring pause window "Velund Paused": the job waits while the user authors by hand,
// then the user says how that went. It closes only through its two buttons, so the job
// never goes on without an answer; "errored" sets the run state's ScriptFailure, on which
// the job is aborted.
class ScenaristPause final : public QDialog {
    Q_OBJECT

public:
    explicit ScenaristPause(QWidget* parent = nullptr);

    void Finished();
    void Errored();
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool allowClose_{false};
    lvButtons_H* finished_;
    lvButtons_H* errored_;
};

// Registers the pause window with the main window: each authoring pause shows a new one
// modal, owned by parent.
void RegisterScenaristPause(QWidget* parent);

}  // namespace velundra::ui
