#include "ui/dialogs/recovery/recovery_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/file_picker.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"

namespace velundra::ui {

RecoveryDialog::RecoveryDialog(MenuMarks& marks, QWidget* parent)
    : QDialog(parent), marks_(marks) {
    setObjectName(QStringLiteral("Recovery"));
    setWindowTitle(QStringLiteral("Recovery"));
    setModal(true);
    auto* frame = new QGroupBox(QStringLiteral("Recovery Console"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label2 = new QLabel(QStringLiteral("Select your recovery log"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    browse_ = MakeButton(frame, "lvButtons_H1", QStringLiteral("Browse"));
    auto* label3 = new QLabel(QStringLiteral("Resume after"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    combo1_ = new QComboBox(frame);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEnabled(false);
    begin_ = MakeButton(frame, "lvButtons_H3", QStringLiteral("Begin Recovery"));
    begin_->setEnabled(false);
    cancel_ = MakeButton(frame, "lvButtons_H2", QStringLiteral("Cancel"));

    auto* inner = new QVBoxLayout(frame);
    for (QWidget* widget : {static_cast<QWidget*>(label2), static_cast<QWidget*>(browse_),
                            static_cast<QWidget*>(label3), static_cast<QWidget*>(combo1_),
                            static_cast<QWidget*>(begin_), static_cast<QWidget*>(cancel_)}) {
        inner->addWidget(widget);
    }
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    connect(browse_, &lvButtons_H::MouseDown, this, [this] { Browse(); });
    connect(begin_, &lvButtons_H::MouseDown, this, [this] { Begin(); });
    connect(cancel_, &lvButtons_H::MouseDown, this, [this] { Cancel(); });
}

void RecoveryDialog::Browse() {
    combo1_->clear();
    const std::string path = platform::PickFile(
        {"Browse for your Velundra_Recovery.LOG file", "Velundra_Recovery|Velundra_Recovery.LOG",
         ""});
    const std::optional<RecoveryLogRead> log = ReadRecoveryLog(path);
    if (!log) {
        return;
    }
    loaded_ = ApplyRecoveryLog(*log, marks_);
    for (const RecoveryOffer& offer : loaded_->log.offers) {
        combo1_->addItem(QString::fromStdString(offer.Text()));
    }
    combo1_->setEnabled(true);
    begin_->setEnabled(true);
    combo1_->setCurrentIndex(combo1_->count() > 0 ? 0 : -1);
}

void RecoveryDialog::Begin() {
    hide();
    std::optional<RecoveryOffer> chosen;
    const int index = combo1_->currentIndex();
    if (loaded_ && index >= 0 && index < static_cast<int>(loaded_->log.offers.size())) {
        chosen = loaded_->log.offers[static_cast<std::size_t>(index)];
    }
    const bool menusNamed = loaded_ && loaded_->menusNamed;
    const auto start = [this, chosen, menusNamed] {
        lastStart_ = BeginRecovery(chosen, menusNamed, stages);
    };
    if (runStart) {
        runStart(start);
    } else {
        start();
    }
}

void RecoveryDialog::Cancel() {
    LeaveRecovery(true);
    close();
}

void RecoveryDialog::closeEvent(QCloseEvent* event) {
    LeaveRecovery(false);
    QDialog::closeEvent(event);
}

}  // namespace velundra::ui
