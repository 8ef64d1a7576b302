/*
 * Hosts the recovery window. Browse reads a chosen recovery log, applies its header through
 * ApplyRecoveryLog and fills the list with the log's resume offers. Begin hides the window and
 * starts BeginRecovery at the offer the list shows. The read log is kept in loaded_ between those
 * two calls, and the list and the begin button stay disabled until a log was read. Any close calls
 * LeaveRecovery, and AttachRecoveryWindow wires the dialog into the job control so its starts run
 * through it and the job side can read or hide it.
 */
#include "ui/dialogs/recovery/recovery_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/file_picker.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/job_control.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

constexpr int kHelpTopic = 34;

}  // namespace

RecoveryDialog::RecoveryDialog(MenuMarks& marks, QWidget* parent)
    : QDialog(parent), marks_(marks) {
    setObjectName(QStringLiteral("Recovery"));
    setWindowTitle(QStringLiteral("Recovery"));
    setModal(true);
    auto* frame = new QGroupBox(QStringLiteral("Recovery Console"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label1 = new QLabel(QStringLiteral("Search to a file named 'Velundra_Recovery' and then "
                                             "select the point to resume from. IFO scan, SST scan, "
                                             "will be automatically redone."),
                              frame);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    // Wide enough that the instruction reads in three lines, not a column of words.
    label1->setMinimumWidth(label1->fontMetrics().horizontalAdvance(label1->text()) / 3 + 24);
    browse_ = MakeButton(frame, "lvButtons_H1", QStringLiteral("Browse"));
    auto* label2 = new QLabel(QStringLiteral("Resume from:"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    combo1_ = new QComboBox(frame);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEnabled(false);
    auto* label3 = new QLabel(QStringLiteral("Press 'Begin Recovery / Start' button when ready"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    begin_ = MakeButton(frame, "lvButtons_H3", QStringLiteral("Begin Recovery"));
    begin_->setEnabled(false);
    cancel_ = MakeButton(frame, "lvButtons_H2", QStringLiteral("Cancel"));

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(label1);
    inner->addWidget(browse_, 0, Qt::AlignLeft);
    inner->addWidget(label2);
    inner->addWidget(combo1_);
    inner->addWidget(label3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(begin_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    QAction* help = menus->addAction(QStringLiteral("How Do I ...?"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(kHelpTopic); });
    outer->setMenuBar(menus);
    outer->addWidget(frame);

    connect(browse_, &lvButtons_H::MouseDown, this, [this] { Browse(); });
    connect(begin_, &lvButtons_H::MouseDown, this, [this] { Begin(); });
    connect(cancel_, &lvButtons_H::MouseDown, this, [this] { Cancel(); });
}

void RecoveryDialog::Browse() {
    // Cleared before the pick, so a pick that yields no log leaves the list empty. Begin then
    // reads index -1 and passes no offer.
    combo1_->clear();
    const std::string path = platform::PickFile(
        {"Browse for your Velundra_Recovery.LOG file", "Velundra_Recovery|Velundra_Recovery.LOG",
         ""});
    const std::optional<RecoveryLogRead> log = ReadRecoveryLog(path);
    if (!log) {
        return;
    }
    // The header goes into the options, the run state and the main window here, at read time,
    // before any Begin.
    loaded_ = ApplyRecoveryLog(*log, marks_);
    for (const RecoveryOffer& offer : loaded_->log.offers) {
        combo1_->addItem(QString::fromStdString(offer.Text()));
    }
    combo1_->setEnabled(true);
    begin_->setEnabled(true);
    // The first offer is selected when there is one. An empty offer list leaves nothing selected,
    // and Begin then starts with no offer.
    combo1_->setCurrentIndex(combo1_->count() > 0 ? 0 : -1);
}

void RecoveryDialog::Begin() {
    hide();
    std::optional<RecoveryOffer> chosen;
    const int index = combo1_->currentIndex();
    // The list index is checked against the stored offers. An index out of range gives no offer,
    // which BeginRecovery treats as a run from the start.
    if (loaded_ && index >= 0 && index < static_cast<int>(loaded_->log.offers.size())) {
        chosen = loaded_->log.offers[static_cast<std::size_t>(index)];
    }
    const bool menusNamed = loaded_ && loaded_->menusNamed;
    // chosen and menusNamed are copied into the lambda, so it does not depend on this call's
    // locals whenever runStart invokes it. this is captured, so the dialog must still exist then.
    const auto start = [this, chosen, menusNamed] {
        lastStart_ = BeginRecovery(chosen, menusNamed, stages);
    };
    // Without runStart the start runs at once, inside this call.
    if (runStart) {
        runStart(start);
    } else {
        start();
    }
}

std::string RecoveryDialog::ChosenStep() const { return combo1_->currentText().toStdString(); }

void RecoveryDialog::Cancel() {
    // true also sets RecoveryModule back to 0. close then reaches closeEvent, which calls
    // LeaveRecovery a second time with false.
    LeaveRecovery(true);
    close();
}

void RecoveryDialog::closeEvent(QCloseEvent* event) {
    // Every close, the title bar's included, disarms the gates and puts the go button text back.
    LeaveRecovery(false);
    QDialog::closeEvent(event);
}

void AttachRecoveryWindow(RecoveryDialog& recovery, JobControl& jobs) {
    // jobs and recovery are captured by reference, so both must outlive these hooks.
    recovery.runStart = [&jobs](const std::function<void()>& start) { jobs.Start(start); };
    SetRecoveryWindow([&recovery] { recovery.exec(); });
    // The first hook reports the list's current text as the resume step, and the second hides the
    // window.
    jobs.SetRecoveryHooks([&recovery] { return recovery.ChosenStep(); },
                          [&recovery] { recovery.hide(); });
}

}  // namespace velundra::ui
