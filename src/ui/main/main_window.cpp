#include "ui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/log.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "ui/main/message_boxes.h"

namespace velundra::ui {
namespace {

using platform::ViewControl;
using platform::ViewText;

// Progress arrives as doubles; the bars count in thousandths of their range.
constexpr int kBarSteps = 1000;
constexpr std::int16_t kAlwaysLogged = 9;

QString Q(const std::string& text) { return QString::fromStdString(text); }

template <typename T>
T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velundra"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* sourceRow = new QHBoxLayout();
    sourceDrives_ = Named<QComboBox>(central, "Drive1");
    sourceFolder_ = Named<QLineEdit>(central, "SourceFolder");
    sourceFolder_->setReadOnly(true);
    discName_ = Named<QLabel>(central, "DiscName");
    sourceRow->addWidget(sourceDrives_);
    sourceRow->addWidget(sourceFolder_, 1);
    sourceRow->addWidget(discName_);
    layout->addLayout(sourceRow);

    auto* outputRow = new QHBoxLayout();
    outputFolder_ = Named<QLineEdit>(central, "outputpath");
    outputFolder_->setReadOnly(true);
    outputRow->addWidget(outputFolder_, 1);
    layout->addLayout(outputRow);

    log_ = Named<QListWidget>(central, "List1");
    layout->addWidget(log_, 1);

    auto* positionRow = new QHBoxLayout();
    titleSet_ = Named<QLabel>(central, "CurrentVTS");
    vob_ = Named<QLabel>(central, "CurrentVOB");
    cell_ = Named<QLabel>(central, "CurrentCell");
    positionRow->addWidget(titleSet_);
    positionRow->addWidget(vob_);
    positionRow->addWidget(cell_);
    layout->addLayout(positionRow);

    stepBar_ = Named<QProgressBar>(central, "ProgressBar1");
    jobBar_ = Named<QProgressBar>(central, "ProgressBar2");
    for (QProgressBar* bar : {stepBar_, jobBar_}) {
        bar->setRange(0, kBarSteps);
        bar->setValue(0);
        layout->addWidget(bar);
    }
    status_ = Named<QLabel>(central, "Status");
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout();
    go_ = Named<QPushButton>(central, "go");
    finished_ = Named<QPushButton>(central, "finished");
    go_->setText(QStringLiteral("Go"));
    finished_->setText(QStringLiteral("GoodBye"));
    buttons->addStretch(1);
    buttons->addWidget(go_);
    buttons->addWidget(finished_);
    layout->addLayout(buttons);
    connect(finished_, &QPushButton::clicked, this, &QWidget::close);

    setCentralWidget(central);
    driveLists_[platform::DriveListId::Source] = sourceDrives_;
    platform::SetView(this);
}

MainWindow::~MainWindow() {
    if (&platform::View() == this) {
        platform::SetView(nullptr);
    }
}

void MainWindow::AddLogLine(const std::string& line) { log_->addItem(Q(line)); }

int MainWindow::LogLineCount() const { return log_->count(); }

void MainWindow::SelectLogLine(int index) {
    log_->setCurrentRow(index);
    if (QListWidgetItem* item = log_->item(index)) {
        log_->scrollToItem(item);
    }
}

void MainWindow::SetText(ViewText which, const std::string& text) {
    switch (which) {
        case ViewText::Status:
            status_->setText(Q(text));
            return;
        case ViewText::DiscName:
            discName_->setText(Q(text));
            return;
        case ViewText::SourceFolder:
            sourceFolder_->setText(Q(text));
            return;
        case ViewText::OutputFolder:
            outputFolder_->setText(Q(text));
            return;
        case ViewText::TitleSet:
            titleSet_->setText(Q(text));
            return;
        case ViewText::Vob:
            vob_->setText(Q(text));
            return;
        case ViewText::Cell:
            cell_->setText(Q(text));
            return;
        case ViewText::Go:
            go_->setText(Q(text));
            return;
        case ViewText::Finished:
            finished_->setText(Q(text));
            return;
        case ViewText::MainCaption:
            setWindowTitle(Q(text));
            return;
        case ViewText::SettingsThreshold:
        case ViewText::SettingsMenuLanguage:
            otherTexts_[which] = text;
            return;
    }
}

std::string MainWindow::Text(ViewText which) const {
    switch (which) {
        case ViewText::Status:
            return status_->text().toStdString();
        case ViewText::DiscName:
            return discName_->text().toStdString();
        case ViewText::SourceFolder:
            return sourceFolder_->text().toStdString();
        case ViewText::OutputFolder:
            return outputFolder_->text().toStdString();
        case ViewText::TitleSet:
            return titleSet_->text().toStdString();
        case ViewText::Vob:
            return vob_->text().toStdString();
        case ViewText::Cell:
            return cell_->text().toStdString();
        case ViewText::Go:
            return go_->text().toStdString();
        case ViewText::Finished:
            return finished_->text().toStdString();
        case ViewText::MainCaption:
            return windowTitle().toStdString();
        case ViewText::SettingsThreshold:
        case ViewText::SettingsMenuLanguage:
            break;
    }
    const auto it = otherTexts_.find(which);
    return it == otherTexts_.end() ? std::string() : it->second;
}

void MainWindow::ShowProgress(platform::ProgressBarId bar, double min, double max, double value) {
    QProgressBar* target = bar == platform::ProgressBarId::Step ? stepBar_ : jobBar_;
    const double span = max - min;
    double share = span > 0 ? (value - min) / span : 0.0;
    share = share < 0 ? 0 : (share > 1 ? 1 : share);
    target->setValue(static_cast<int>(share * kBarSteps + 0.5));
}

void MainWindow::ClearDrives(platform::DriveListId list) {
    QComboBox*& box = driveLists_[list];
    if (box == nullptr) {
        // A list of a window that is not built yet: kept, never shown.
        box = new QComboBox(this);
        box->hide();
    }
    box->clear();
}

void MainWindow::AddDrive(platform::DriveListId list, const std::string& name) {
    if (driveLists_[list] == nullptr) {
        ClearDrives(list);
    }
    driveLists_[list]->addItem(Q(name));
}

int MainWindow::DriveCount(platform::DriveListId list) const {
    const auto it = driveLists_.find(list);
    return it == driveLists_.end() || it->second == nullptr ? 0 : it->second->count();
}

void MainWindow::SelectDrive(platform::DriveListId list, int index) {
    if (driveLists_[list] == nullptr) {
        ClearDrives(list);
    }
    driveLists_[list]->setCurrentIndex(index);
}

std::string MainWindow::SelectedDrive(platform::DriveListId list) const {
    const auto it = driveLists_.find(list);
    if (it == driveLists_.end() || it->second == nullptr || it->second->currentIndex() < 0) {
        return {};
    }
    return it->second->currentText().toStdString();
}

void MainWindow::SetDriveText(platform::DriveListId list, const std::string& name) {
    if (driveLists_[list] == nullptr) {
        ClearDrives(list);
    }
    QComboBox* box = driveLists_[list];
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findText(Q(name), Qt::MatchExactly));
}

platform::TreeView& MainWindow::SourceTree() { return tree_; }

void MainWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

int MainWindow::ShowError(const std::string& message, bool retryOffered) {
    return ShowErrorBox(isVisible() ? this : nullptr, message, retryOffered);
}

platform::MessageAnswer MainWindow::ShowMessage(const platform::MessageRequest& request) {
    return AskUser(isVisible() ? this : nullptr, request);
}

void MainWindow::ShowMainWindow(platform::WindowShow state) {
    switch (state) {
        case platform::WindowShow::Normal:
            showNormal();
            return;
        case platform::WindowShow::Minimised:
            showMinimized();
            return;
        case platform::WindowShow::Hidden:
            hide();
            return;
    }
}

platform::WindowShow MainWindow::MainWindowShow() const {
    if (isHidden()) {
        return platform::WindowShow::Hidden;
    }
    return isMinimized() ? platform::WindowShow::Minimised : platform::WindowShow::Normal;
}

void MainWindow::SetEnabled(ViewControl control, bool enabled) {
    switch (control) {
        case ViewControl::Go:
            go_->setEnabled(enabled);
            return;
        case ViewControl::SourceDrive:
            sourceDrives_->setEnabled(enabled);
            return;
        default:
            otherControls_[control] = enabled;
            return;
    }
}

bool MainWindow::Enabled(ViewControl control) const {
    switch (control) {
        case ViewControl::Go:
            return go_->isEnabled();
        case ViewControl::SourceDrive:
            return sourceDrives_->isEnabled();
        default:
            break;
    }
    const auto it = otherControls_.find(control);
    return it == otherControls_.end() ? true : it->second;
}

// The preview, the authoring pause and the help viewer come with their own windows.
void MainWindow::ShowPreviewModal() {}
void MainWindow::ShowScenaristPause() {}
void MainWindow::CloseHelpViewer() {}

void MainWindow::UnloadAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
    // A hidden main window closes no visible window, so nothing else would end the loop.
    QCoreApplication::quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // Written whatever the logging switch: a support log shows that the window came up.
        try {
            MainLog.output("Main window shown", kAlwaysLogged);
        } catch (...) {
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is the program's end; TerminateProgram closes it again, which
    // finds the end already under way.
    if (!ShutdownFlag) {
        TerminateProgram();
    }
    event->accept();
}

}  // namespace velundra::ui
