/*
 * Shows a modal pause dialog with two buttons, one saying the manual authoring finished and one
 * saying it errored, plus a help menu. Both buttons set allowClose_ before ending the dialog, and
 * done and closeEvent refuse to end it until that flag is set, so exec returns only after one of
 * the buttons was pressed. RegisterScenaristPause gives the main window a callback that builds a
 * fresh dialog and runs it modally on each call.
 */
#include "ui/dialogs/pause/scenarist_pause.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "core/settings.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

constexpr int kHelpTopic = 27;

}  // namespace

ScenaristPause::ScenaristPause(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ScenaristPause"));
    setWindowTitle(QStringLiteral("Velund Paused"));
    setModal(true);
    finished_ = MakeButton(this, "lvButtons_H1", QStringLiteral("Press When Scenarist Has Finished"));
    errored_ = MakeButton(this, "lvButtons_H2", QStringLiteral("Press if Scenarist has Errored"));
    auto* menus = new QMenuBar(this);
    QAction* help = menus->addAction(QStringLiteral("Help Me"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(kHelpTopic); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(finished_);
    layout->addWidget(errored_);

    connect(finished_, &lvButtons_H::MouseDown, this, [this] { Finished(); });
    connect(errored_, &lvButtons_H::MouseDown, this, [this] { Errored(); });
}

void ScenaristPause::Finished() {
    // The flag must be set before accept, because accept goes through done, which would otherwise
    // refuse.
    allowClose_ = true;
    accept();
}

void ScenaristPause::Errored() {
    // Set before reject, so the failure is already in the run state when exec returns to the
    // waiting code.
    Run().ScriptFailure = true;
    allowClose_ = true;
    reject();
}

// Escape and every other way out of a dialog end here: refused until a button answered.
void ScenaristPause::done(int result) {
    if (allowClose_) {
        QDialog::done(result);
    }
}

void ScenaristPause::closeEvent(QCloseEvent* event) {
    if (allowClose_) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void RegisterScenaristPause(QWidget* parent) {
    SetScenaristPauseWindow([parent] {
        // A new stack object on each call, so every pause starts with allowClose_ false again.
        ScenaristPause pause(parent);
        pause.exec();
    });
}

}  // namespace velundra::ui
