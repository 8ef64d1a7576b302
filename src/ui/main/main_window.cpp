/*
 * Builds the main window's Qt widgets and makes the window the platform view the engine talks to:
 * texts, progress bars, drive lists, the log list, enabled states and message boxes all arrive
 * through its methods. Menu actions, menus, the two output options and the test-run box mirror a
 * MenuMarks store. ShowMark copies one named mark onto its widget, and marks_.onChange calls it on
 * every change. User clicks go back by name through OnMenuItem, or to the job runner jobs_, whose
 * only hook is CheckSystemTray. The constructor registers the window as the view and as the
 * caption setter, and the destructor clears both; the first show applies the saved language and
 * then runs the activation.
 */
#include "ui/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "core/progress.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/main/activation.h"
#include "ui/main/button_factory.h"
#include "ui/main/dialog_language.h"
#include "ui/main/language_menu.h"
#include "ui/main/main_captions.h"
#include "ui/main/menu_bar.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/message_boxes.h"
#include "ui/main/option_items.h"
#include "ui/main/source_output.h"
#include "ui/main/source_tree_widget.h"
#include "ui/main/tray_icon.h"
#include "ui/main/widget_captions.h"
#include "ui/main/window_hooks.h"
#include "ui/main/window_load.h"
#include "ui/preview/preview_window.h"

namespace velundra::ui {
namespace {

using platform::ViewControl;
using platform::ViewText;

// Progress arrives as doubles; the bars count in thousandths of their range.
constexpr int kBarSteps = 1000;
constexpr std::int16_t kAlwaysLogged = 9;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The path a line shows: the bytes it was set to, unless the line was changed since. Qt's
// text would name another folder, or none, where the path's bytes are no valid text.
std::string PathShown(const QLineEdit& line, const std::string& path) {
    const QString shown = line.text();
    // When the line's text still equals the stored path converted, the stored bytes are returned.
    // Converting text() back would not give them, for bytes that are not valid text.
    return shown == Q(path) ? path : shown.toStdString();
}

// The widget is owned by its Qt parent. Its object name is the key that SetControlCaption and
// language files use to find it.
template <typename T>
T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

namespace {

// Only checkSystemTray is filled. Every other hook stays empty, so a start uses the program's own
// runJob and fileVersion and reads "" for the recovery choice. The lambda captures the window
// before its construction ends, but it runs only during a job.
JobStartHooks WindowHooks(MainWindow* window) {
    JobStartHooks hooks;
    hooks.checkSystemTray = [window] { window->CheckSystemTray(); };
    return hooks;
}

}  // namespace

MainWindow::MainWindow()
    : jobs_(WindowHooks(this)),
      trayAvailable_([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velundra"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    layout->addWidget(BuildSourceArea(central), 1);
    layout->addWidget(BuildOutputArea(central));

    auto* logFrame = new QGroupBox(QStringLiteral("LOG"), central);
    logFrame->setObjectName(QStringLiteral("Frame3"));
    auto* logLayout = new QVBoxLayout(logFrame);
    log_ = Named<QListWidget>(logFrame, "List1");
    logLayout->addWidget(log_);
    layout->addWidget(logFrame, 1);

    // Where the job is: the title set, VOB ID and cell on the disc, each after its caption.
    auto* positionRow = new QHBoxLayout();
    // Pointer-to-member table. Each row builds a caption label and a value label, then stores the
    // value label in its member, so all three rows share one loop.
    const struct {
        const char* caption;
        const char* text;
        QLabel* MainWindow::* value;
        const char* valueName;
    } positions[] = {{"Label2", "Current VTS", &MainWindow::titleSet_, "VTS_TEXT"},
                     {"Label3", "VOB ID", &MainWindow::vob_, "VOB_TEXT"},
                     {"Label4", "CELL ID", &MainWindow::cell_, "CELL_TEXT"}};
    for (const auto& position : positions) {
        auto* caption = Named<QLabel>(central, position.caption);
        caption->setText(QString::fromLatin1(position.text));
        this->*position.value = Named<QLabel>(central, position.valueName);
        // Room for a title-set name or a three-digit number without the row moving.
        (this->*position.value)->setMinimumWidth(caption->fontMetrics().horizontalAdvance(QStringLiteral("VIDEO_TS")) + 8);
        positionRow->addWidget(caption);
        positionRow->addWidget(this->*position.value);
    }
    positionRow->addStretch(1);
    layout->addLayout(positionRow);

    stepBar_ = Named<QProgressBar>(central, "ProgressBar1");
    jobBar_ = Named<QProgressBar>(central, "ProgressBar2");
    auto* jobBarLabel = Named<QLabel>(central, "Label6");
    jobBarLabel->setText(QStringLiteral("Overall Progress"));
    status_ = Named<QLabel>(central, "Label5");
    status_->setText(QString::fromLatin1(kIdleStatus));
    layout->addWidget(status_);
    // Both bars count from 0 to kBarSteps. The job bar's label is inserted just before the job
    // bar, so the order reads status, step bar, label, job bar.
    for (QProgressBar* bar : {stepBar_, jobBar_}) {
        bar->setRange(0, kBarSteps);
        bar->setValue(0);
        if (bar == jobBar_) {
            layout->addWidget(jobBarLabel);
        }
        layout->addWidget(bar);
    }

    auto* buttons = new QHBoxLayout();
    // A test run is for this run of the program only.
    testRun_ = Named<QCheckBox>(central, "Check1");
    testRun_->setText(QStringLiteral("Test run (no indexing, no encoding)"));
    testRun_->setToolTip(QStringLiteral("Test run: no indexing and no encoding (this run only)"));
    connect(testRun_, &QCheckBox::clicked, this, [this](bool ticked) {
        // The mark is set to the box's new state before Check1_Click reads it. A failure is
        // handled by OnErrorEnd under the name MainForm.Check1_Click.
        OnErrorEnd(Proc{"MainForm", "Check1_Click"}, [&] {
            marks_.SetChecked("Check1", ticked);
            Check1_Click(marks_);
        });
    });
    go_ = MakeButton(central, "go", QStringLiteral("Start"));
    finished_ = MakeButton(central, "finished", QStringLiteral("GoodBye"));
    // The two big buttons' own font, or the desktop's nearest match to it.
    for (lvButtons_H* button : {go_, finished_}) {
        QFont font = button->font();
        font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")});
        font.setStyleHint(QFont::Fantasy);
        button->setFont(font);
    }
    buttons->addWidget(testRun_);
    buttons->addStretch(1);
    buttons->addWidget(go_);
    buttons->addWidget(finished_);
    layout->addLayout(buttons);
    // Both big buttons hand over to the job runner, which decides what Start and GoodBye mean in
    // the current state.
    connect(go_, &lvButtons_H::Click, this, [this] { jobs_.Go(); });
    connect(finished_, &lvButtons_H::Click, this, [this] { jobs_.Finished(); });

    setCentralWidget(central);
    // Registering the visible combo as the Source list makes ClearDrives and AddDrive fill it,
    // instead of creating a hidden box.
    driveLists_[platform::DriveListId::Source] = sourceDrives_;
    BuildMenuBar();
    // Fitted only after BuildMenuBar has created every menu, since the width comes from the bar's
    // size hint.
    FitMenuBar();
    // A language file's captions change the menus' widths.
    menuBar()->installEventFilter(this);
    // Each window mark is shown once from the store. From then on, onChange keeps it in step.
    for (std::string_view name : kWindowMarks) {
        ShowMark(std::string(name));
    }
    marks_.onChange = [this](const std::string& name) { ShowMark(name); };
    platform::SetView(this);
    // Lets ApplyLanguage caption labels, frames, buttons and the encoder window's title. The
    // destructor unregisters it, so no caption reaches a deleted window.
    SetControlCaptionSetter([this](const std::string& name, const std::string& text) {
        return SetControlCaption(name, text);
    });
    // Installed on the whole application, so the watcher sees events of every window, not only
    // this one.
    qApp->installEventFilter(new DialogLanguageWatcher(this));
}

// The encoder title goes to the first other top-level window that is named so or holds a control
// of that name. Every other name is looked up under this window only. The result is false when
// nothing is found or SetWidgetCaption refuses the text.
bool MainWindow::SetControlCaption(const std::string& name, const std::string& text) {
    if (name == kEncoderWindowTitle) {
        // Not a control of this window: the encoder settings window's title.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == this) {
                continue;
            }
            QObject* page = window->objectName() == Q(name) ? window : FindControl(window, Q(name));
            if (page != nullptr) {
                return SetWidgetCaption(page, Q(text));
            }
        }
        return false;
    }
    QObject* control = FindControl(this, Q(name));
    return control != nullptr && SetWidgetCaption(control, Q(text));
}

QWidget* MainWindow::BuildSourceArea(QWidget* parent) {
    auto* menus = new QGroupBox(QStringLiteral("Menues"), parent);
    menus->setObjectName(QStringLiteral("Frame1"));
    auto* outer = new QVBoxLayout(menus);
    auto* sourceRow = new QHBoxLayout();
    sourceDrives_ = Named<QComboBox>(menus, "Combo1");
    sourceDrives_->setToolTip(QStringLiteral("Select DVD Source Drive"));
    sourceDrives_->setMinimumContentsLength(14);
    openFolder_ = MakePictureButton(menus, "lvButtons_H1", StandardPicture::OpenFolder,
                                    QStringLiteral("Open DVD Folder for processing"));
    reload_ = MakePictureButton(menus, "ReLoad", StandardPicture::Reload,
                                QStringLiteral("ReLoad Image Source Drive"));
    sourceFolder_ = Named<QLineEdit>(menus, "Text1");
    sourceFolder_->setReadOnly(true);
    discName_ = Named<QLabel>(menus, "Label1");
    sourceRow->addWidget(sourceDrives_);
    sourceRow->addWidget(openFolder_);
    sourceRow->addWidget(reload_);
    sourceRow->addWidget(sourceFolder_, 1);
    sourceRow->addWidget(discName_);
    outer->addLayout(sourceRow);
    auto* frame = new QGroupBox(QStringLiteral("Menu and Language Selection"), menus);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* layout = new QVBoxLayout(frame);
    tree_ = new SourceTreeWidget(frame);
    layout->addWidget(tree_, 1);
    outer->addWidget(frame, 1);
    // Only the user's choice reads a drive: the lists filled at the activation are not.
    connect(sourceDrives_, &QComboBox::activated, this, [] { combo1_Click(); });
    connect(openFolder_, &lvButtons_H::Click, this, [] { OpenSourceFolder(); });
    connect(reload_, &lvButtons_H::Click, this, [] { ReLoad_Press(); });
    return menus;
}

QWidget* MainWindow::BuildOutputArea(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* outputLabel = Named<QLabel>(row, "Label7");
    outputLabel->setText(QStringLiteral("Default Output"));
    option1_ = Named<QRadioButton>(row, "Option1");
    option1_->setText(QStringLiteral("Root of Drive"));
    option1_->setToolTip(
        QStringLiteral("The Working Directory will default to the main hard drive"));
    option2_ = Named<QRadioButton>(row, "Option2");
    option2_->setText(QStringLiteral("My Documents"));
    option2_->setToolTip(
        QStringLiteral("The Working Directory will default to the 'My Documents' location"));
    for (QRadioButton* option : {option1_, option2_}) {
        connect(option, &QRadioButton::clicked, this, [this, option] {
            // A window shown without its load (a test of the window alone) has no records.
            std::int16_t destination = option == option2_ ? 1 : 0;
            // With records loaded, DefaultOutputClick may answer a destination other than the one
            // clicked, and both marks follow its answer. For example, clicking Option2 with an
            // answer of 0 leaves Option1 checked.
            if (AppSettings.Count() > 0 && RunState.Count() > 0) {
                destination = DefaultOutputClick(destination);
            }
            marks_.SetChecked("Option1", destination == 0);
            marks_.SetChecked("Option2", destination == 1);
        });
    }
    outputFolder_ = Named<QLineEdit>(row, "Text2");
    outputFolder_->setReadOnly(true);
    outputPath_ = MakeButton(row, "outputpath", QStringLiteral("Working Dir."),
                             QStringLiteral("Choose your preferred Working Directory"));
    layout->addWidget(outputLabel);
    layout->addWidget(option1_);
    layout->addWidget(option2_);
    layout->addWidget(outputFolder_, 1);
    layout->addWidget(outputPath_);
    connect(outputPath_, &lvButtons_H::Click, this, [] { outputpath_Click(); });
    return row;
}

void MainWindow::BuildMenuBar() {
    // Table order matters: menus_.at throws std::out_of_range for a parent not built yet, so each
    // menu must come before its entries.
    for (const MenuEntry& entry : MenuBarTable()) {
        const std::string name(entry.name);
        // "&" marks a shortcut letter in Qt; the captions mean the character itself.
        const QString caption = Q(std::string(entry.caption)).replace(QLatin1Char('&'), QStringLiteral("&&"));
        QMenu* parent = entry.parent.empty() ? nullptr : menus_.at(std::string(entry.parent));
        switch (entry.kind) {
            case MenuKind::Menu: {
                QMenu* menu = parent != nullptr ? parent->addMenu(caption) : menuBar()->addMenu(caption);
                menu->setObjectName(Q(name));
                menus_[name] = menu;
                break;
            }
            case MenuKind::Separator:
                parent->addSeparator();
                break;
            case MenuKind::Check:
            case MenuKind::Command:
            case MenuKind::Label: {
                QAction* action = parent != nullptr ? parent->addAction(caption)
                                                    : menuBar()->addAction(caption);
                action->setObjectName(Q(name));
                action->setCheckable(entry.kind == MenuKind::Check);
                // Labels get no handler. Check and command items report their name to OnMenuItem.
                if (entry.kind != MenuKind::Label) {
                    connect(action, &QAction::triggered, this, [this, name] { OnMenuItem(name); });
                }
                actions_[name] = action;
                break;
            }
        }
        // Each item's initial checked, enabled and caption state comes from the marks, not from
        // the table.
        if (entry.kind != MenuKind::Separator) {
            ShowMark(name);
        }
    }
}

void MainWindow::FitMenuBar() {
    // Every menu of the bar in sight: none behind the bar's overflow arrow.
    setMinimumWidth(menuBar()->sizeHint().width() + 2);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar() && event->type() == QEvent::ActionChanged) {
        // Deferred to the next event-loop turn, so the bar's size hint already includes the
        // changed caption when the width is refit.
        QTimer::singleShot(0, this, [this] { FitMenuBar(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// Lookup order is action, menu, the two options, then the test-run box; any other name changes
// nothing. Menus take only enabled and caption. Check1 keeps its own text, while the options take
// the mark's caption.
void MainWindow::ShowMark(const std::string& name) {
    const bool checked = marks_.Checked(name);
    const bool enabled = marks_.Enabled(name);
    const QString caption = Q(marks_.Caption(name));
    if (auto it = actions_.find(name); it != actions_.end()) {
        it->second->setChecked(checked);
        it->second->setEnabled(enabled);
        SetWidgetCaption(it->second, caption);
    } else if (auto menu = menus_.find(name); menu != menus_.end()) {
        menu->second->menuAction()->setEnabled(enabled);
        SetWidgetCaption(menu->second, caption);
    } else if (name == "Option1" || name == "Option2") {
        QRadioButton* option = name == "Option1" ? option1_ : option2_;
        option->setChecked(checked);
        option->setEnabled(enabled);
        option->setText(caption);
    } else if (name == "Check1") {
        testRun_->setChecked(checked);
        testRun_->setEnabled(enabled);
    }
}

void MainWindow::OnMenuItem(const std::string& name) {
    const std::string procedure = name + "_Click";
    OnErrorEnd(Proc{"MainForm", procedure.c_str()}, [&] {
        // ClickMenuItem dispatches by name. False means no handler exists for that item.
        if (!ClickMenuItem(marks_, name)) {
            // Its window or tool comes later; a support log shows what the user tried.
            WLOG(name + " is not available in this version: nothing done");
        }
    });
    // Qt flipped the mark on the click; the handler's decision is what shows.
    ShowMark(name);
}

bool MainWindow::Load(const std::string& commandLine, const std::string& programVersion) {
    // Passes the command line and version to Form_Load with this window's marks and returns its
    // result unchanged.
    return Form_Load(marks_, commandLine, programVersion);
}

MainWindow::~MainWindow() {
    // Without this, a language applied after the window is gone would call the dangling capture of
    // this.
    SetControlCaptionSetter(nullptr);
    // The view is cleared only if it still points at this window, so a view registered later is
    // not dropped.
    if (&platform::View() == this) {
        platform::SetView(nullptr);
    }
}

void MainWindow::AddLogLine(const std::string& line) { log_->addItem(Q(line)); }

int MainWindow::LogLineCount() const { return log_->count(); }

void MainWindow::SelectLogLine(int index) {
    // For an index outside the list, item() returns null and no scroll is attempted.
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
            // The raw bytes are kept beside the shown text, so Text can return them through
            // PathShown.
            sourceFolderPath_ = text;
            sourceFolder_->setText(Q(text));
            return;
        case ViewText::OutputFolder:
            outputFolderPath_ = text;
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
            go_->SetCaption(Q(text));
            return;
        case ViewText::Finished:
            finished_->SetCaption(Q(text));
            return;
        case ViewText::MainCaption:
            setWindowTitle(Q(text));
            return;
        case ViewText::SettingsThreshold:
        case ViewText::SettingsMenuLanguage:
            // The list's own item of that text; one it does not hold changes nothing.
            if (QComboBox* box = SettingsList(which)) {
                if (const int index = box->findText(Q(text), Qt::MatchExactly); index >= 0) {
                    box->setCurrentIndex(index);
                }
            }
            return;
    }
}

void MainWindow::AttachSettingsList(platform::ViewText which, QComboBox* box) {
    // A list built by another window. The two settings texts read and select through it, and
    // without one they read "" and ignore writes.
    settingsLists_[which] = box;
}

QComboBox* MainWindow::SettingsList(platform::ViewText which) const {
    const auto it = settingsLists_.find(which);
    return it == settingsLists_.end() ? nullptr : it->second.data();
}

std::string MainWindow::Text(ViewText which) const {
    switch (which) {
        case ViewText::Status:
            return status_->text().toStdString();
        case ViewText::DiscName:
            return discName_->text().toStdString();
        case ViewText::SourceFolder:
            return PathShown(*sourceFolder_, sourceFolderPath_);
        case ViewText::OutputFolder:
            return PathShown(*outputFolder_, outputFolderPath_);
        case ViewText::TitleSet:
            return titleSet_->text().toStdString();
        case ViewText::Vob:
            return vob_->text().toStdString();
        case ViewText::Cell:
            return cell_->text().toStdString();
        case ViewText::Go:
            return go_->Caption().toStdString();
        case ViewText::Finished:
            return finished_->Caption().toStdString();
        case ViewText::MainCaption:
            return windowTitle().toStdString();
        case ViewText::SettingsThreshold:
        case ViewText::SettingsMenuLanguage:
            break;
    }
    // Only the two settings texts reach this point; the switch returns for every other case.
    QComboBox* box = SettingsList(which);
    return box == nullptr ? std::string() : box->currentText().toStdString();
}

void MainWindow::ShowProgress(platform::ProgressBarId bar, double min, double max, double value) {
    QProgressBar* target = bar == platform::ProgressBarId::Step ? stepBar_ : jobBar_;
    // Worked example: min 0, max 200, value 50 gives a share of 0.25 and a bar value of 250. A
    // value of 300 clamps to 1000. An empty or reversed range gives 0.
    const double span = max - min;
    double share = span > 0 ? (value - min) / span : 0.0;
    share = share < 0 ? 0 : (share > 1 ? 1 : share);
    target->setValue(static_cast<int>(share * kBarSteps + 0.5));
}

void MainWindow::ClearDrives(platform::DriveListId list) {
    // operator[] inserts a null entry for an unknown list, and the reference lets the new hidden
    // box be stored in the map directly.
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

// Uses find, not operator[], so a const read never inserts an entry; an unknown or null list
// counts 0.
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
    // No current item (index -1) gives "", as does an unknown list.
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
    // Blocks the box's signals for this programmatic change. A name the list lacks gives index -1,
    // an empty selection.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findText(Q(name), Qt::MatchExactly));
}

platform::TreeView& MainWindow::SourceTree() { return *tree_; }

void MainWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

int MainWindow::ShowError(const std::string& message, bool retryOffered) {
    // Owned by the window only while it is visible. A hidden or not-yet-shown window gives an
    // unowned box, which still appears.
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
    // Hidden is tested first, so a window that is both hidden and minimised reads as hidden.
    if (isHidden()) {
        return platform::WindowShow::Hidden;
    }
    return isMinimized() ? platform::WindowShow::Minimised : platform::WindowShow::Normal;
}

namespace {

// The menus and window marks the engine switches while a job runs, by their names.
const char* MarkName(ViewControl control) {
    switch (control) {
        case ViewControl::WizardMenu:
            return "WizardMenu";
        case ViewControl::EncoderMenu:
            return "EncoderMenu";
        case ViewControl::AuthorMenu:
            return "AuthorMenu";
        case ViewControl::AudioMenu:
            return "AudioMenu";
        case ViewControl::AvisynthMenu:
            return "AvisynthMenu";
        case ViewControl::SettingsMenu:
            return "SettingsMenu";
        case ViewControl::HelpMenu:
            return "HelpMenu";
        case ViewControl::RecoveryMenu:
            return "RecoveryMenu";
        case ViewControl::AdvancedMenu:
            return "AdvancedMenu";
        case ViewControl::SubsMenu:
            return "SubsMenu";
        case ViewControl::GuiLanguage:
            return "GUILanguage";
        case ViewControl::Option1:
            return "Option1";
        case ViewControl::Option2:
            return "Option2";
        default:
            return nullptr;
    }
}

}  // namespace

QWidget* MainWindow::ControlWidget(ViewControl control) const {
    switch (control) {
        case ViewControl::OutputPath:
            return outputPath_;
        case ViewControl::Go:
            return go_;
        case ViewControl::ReLoad:
            return reload_;
        case ViewControl::SourceDrive:
            return sourceDrives_;
        case ViewControl::SourceTree:
            return tree_;
        case ViewControl::ToolButtons:
            return openFolder_;
        default:
            return nullptr;
    }
}

void MainWindow::SetEnabled(ViewControl control, bool enabled) {
    // OptionDialogs goes to the dialogs, menus and options go through the marks (which redraw via
    // onChange), and the rest go to widgets. A control in none of these is ignored by SetEnabled
    // and reads as enabled.
    if (control == ViewControl::OptionDialogs) {
        SetDialogsEnabled(enabled);
        return;
    }
    if (const char* name = MarkName(control)) {
        marks_.SetEnabled(name, enabled);
    } else if (QWidget* widget = ControlWidget(control)) {
        widget->setEnabled(enabled);
    }
}

bool MainWindow::Enabled(ViewControl control) const {
    if (control == ViewControl::OptionDialogs) {
        return DialogsEnabled();
    }
    if (const char* name = MarkName(control)) {
        return marks_.Enabled(name);
    }
    const QWidget* widget = ControlWidget(control);
    return widget == nullptr || widget->isEnabled();
}

// The preview, the authoring pause and the help viewer come with their own windows.
bool MainWindow::ShowPreviewModal() {
    // In an automated start nobody would close it: the job would wait for ever.
    if (NobodyAnswers()) {
        return false;
    }
    // Without an owner, as the stripping step shows it; modal all the same.
    PreviewWindow preview(nullptr);
    preview.setWindowModality(Qt::ApplicationModal);
    // exec runs a local event loop until the preview closes. True only means the preview was
    // shown.
    preview.exec();
    return true;
}
void MainWindow::ShowScenaristPause() { ShowScenaristPauseWindow(); }
void MainWindow::CloseHelpViewer() {}

void MainWindow::CheckSystemTray() {
    OnErrorEnd(Proc{"MainForm", "CheckSystemTray"}, [&] {
        // When GoesToTray says no, the window is shown normally and WindowState is left as it was.
        if (!GoesToTray(FrontEndStart, Run().Minimize, Options().Default_Minimize_Velundra)) {
            showNormal();
            return;
        }
        if (trayAvailable_()) {
            hide();
            // One icon: the one left from an earlier job shows again.
            if (tray_ == nullptr) {
                tray_ = new SysTray(MainWindowTrayMenu(), this);
                connect(tray_, &SysTray::MenuClick, this,
                        [this](int, const QString& key) { OnTrayMenuClick(key); });
            }
            tray_->Icon().show();
        } else {
            // Hidden with nothing to bring it back, the window would be lost until the end.
            showMinimized();
        }
        // Set in both tray branches. The pending events are processed so the hide or minimise
        // takes effect before the job goes on.
        Run().WindowState = true;
        QCoreApplication::processEvents();
    });
}

SysTray* MainWindow::Tray() const { return tray_; }

void MainWindow::OnTrayMenuClick(const QString& key) {
    // Other menu keys are ignored. Restore and stop both bring the window back and remove the
    // icon.
    if (key != QLatin1String(kTrayRestoreKey) && key != QLatin1String(kTrayStopKey)) {
        return;
    }
    showNormal();
    raise();
    activateWindow();
    if (tray_ != nullptr) {
        tray_->Icon().hide();
        // deleteLater rather than delete, because this call runs inside the tray's own MenuClick
        // signal.
        tray_->deleteLater();
        tray_ = nullptr;
    }
    if (key == QLatin1String(kTrayStopKey)) {
        // The stop comes after the restore, so the window is visible while the job unwinds.
        jobs_.StopProcessClick();
    }
}

void MainWindow::UnloadAllWindows() {
    if (tray_ != nullptr) {
        // Hidden first, so no icon stays in the notification area after the windows close.
        tray_->Icon().hide();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
    // A hidden main window closes no visible window, so nothing else would end the loop.
    QCoreApplication::quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show runs this block. Later shows, such as a restore from the tray, skip it.
    if (!shownOnce_) {
        shownOnce_ = true;
        // Written whatever the logging switch: a support log shows that the window came up.
        try {
            // A logging failure is swallowed, so it cannot stop the window from coming up.
            MainLog.output("Main window shown", kAlwaysLogged);
        } catch (...) {
        }
        // After the show has been drawn: an automated job runs inside the activation.
        QTimer::singleShot(0, this, [this] {
            // A window shown without its load (a test of the window alone) has no records.
            if (RunState.Count() == 0 || ShutdownFlag) {
                return;
            }
            // Before the automation, so that an automated job talks the chosen language.
            if (!Run().Activate) {
                // Skipped once the run state's Activate is set. A failure is handled by
                // OnErrorSkip, so the activation still runs.
                OnErrorSkip(Proc{"MainForm", "Form_Activate"}, [this] { ApplySavedLanguage(marks_); });
            }
            // The file reader handed to the activation returns a file's whole contents as raw
            // bytes, or none when the file cannot be opened.
            ActivateMainWindow(CommandLineText, jobs_,
                               [](const std::string& file) -> std::optional<std::string> {
                                   std::ifstream in(file, std::ios::binary);
                                   if (!in) {
                                       return std::nullopt;
                                   }
                                   std::ostringstream text;
                                   text << in.rdbuf();
                                   return text.str();
                               });
        });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is the program's end, after the question; TerminateProgram closes
    // it again, which finds the end already under way. During a job the window stays until
    // the stopped job has unwound.
    if (jobs_.CloseRequested()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace velundra::ui
