#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "platform/main_view.h"
#include "ui/main/job_control.h"
#include "ui/main/menu_marks.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QRadioButton;

namespace velundra::ui {

class lvButtons_H;
class SysTray;

class SourceTreeWidget;

// The main window: the engine's view of the program, its menu bar of options and its source
// tree. Controls and menu items keep the names the engine, the saved settings and the tests
// know them by (object names). What the menus show lives in a MenuMarks that the load and
// the handlers change; the window shows each change. Installs itself as the engine's view
// for its lifetime. Closing it is the program's end (TerminateProgram).
class MainWindow final : public QMainWindow, public platform::MainView {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // The load, once before the window is first shown (Form_Load). False when the program
    // must end at once without showing the window.
    bool Load(const std::string& commandLine, const std::string& programVersion);

    MenuMarks& Marks() { return marks_; }

    // Starts a job as the start button does (BeginRoutines): the one way a window starts a
    // job. Returns when the job has ended or was refused.
    void BeginRoutines() { jobs_.Go(); }
    // The job's side of the window: the recovery window plugs its chosen step in here.
    JobControl& Jobs() { return jobs_; }
    // The session's end: the program ends as after a confirmed close; a job is stopped first.
    void EndSession() { jobs_.EndSession(); }

    // A job's start (CheckSystemTray): when the options or the front end ask for it, the
    // window hides behind one icon in the notification area, or is minimised when the
    // desktop has none; otherwise it is shown as it is.
    void CheckSystemTray();
    // The tray icon while there is one (m_frmSysTray).
    SysTray* Tray() const;
    // Whether the desktop offers a notification area (the offscreen one does not).
    void SetTrayAvailable(std::function<bool()> available) { trayAvailable_ = std::move(available); }

    void AddLogLine(const std::string& line) override;
    int LogLineCount() const override;
    void SelectLogLine(int index) override;
    void SetText(platform::ViewText which, const std::string& text) override;
    std::string Text(platform::ViewText which) const override;
    void ShowProgress(platform::ProgressBarId bar, double min, double max, double value) override;
    // Puts another window's drive list under the drive lister (the general settings page's).
    void AttachDriveList(platform::DriveListId list, QComboBox* box) { driveLists_[list] = box; }
    // Puts the general settings page's menu threshold or menu language list behind that
    // text: the source tree reads what the list shows now, and the wizard's choice selects
    // its item there. Without one the text reads empty and is not kept.
    void AttachSettingsList(platform::ViewText which, QComboBox* box);
    void ClearDrives(platform::DriveListId list) override;
    void AddDrive(platform::DriveListId list, const std::string& name) override;
    int DriveCount(platform::DriveListId list) const override;
    void SelectDrive(platform::DriveListId list, int index) override;
    std::string SelectedDrive(platform::DriveListId list) const override;
    void SetDriveText(platform::DriveListId list, const std::string& name) override;
    platform::TreeView& SourceTree() override;
    void ProcessPendingEvents() override;
    int ShowError(const std::string& message, bool retryOffered) override;
    platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override;
    void ShowMainWindow(platform::WindowShow state) override;
    platform::WindowShow MainWindowShow() const override;
    void SetEnabled(platform::ViewControl control, bool enabled) override;
    bool Enabled(platform::ViewControl control) const override;
    bool ShowPreviewModal() override;
    void ShowScenaristPause() override;
    void CloseHelpViewer() override;
    void UnloadAllWindows() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* SettingsList(platform::ViewText which) const;
    void BuildMenuBar();
    void FitMenuBar();
    QWidget* BuildSourceArea(QWidget* parent);
    QWidget* BuildOutputArea(QWidget* parent);
    void ShowMark(const std::string& name);
    // A language file's caption for a control that is no menu item; false when none.
    bool SetControlCaption(const std::string& name, const std::string& text);
    void OnMenuItem(const std::string& name);
    QWidget* ControlWidget(platform::ViewControl control) const;
    void OnTrayMenuClick(const QString& key);

    MenuMarks marks_;
    JobControl jobs_{JobStartHooks{}};
    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, QMenu*, std::less<>> menus_;

    QListWidget* log_;
    QLabel* status_;
    QLabel* discName_;
    QLineEdit* sourceFolder_;
    QLineEdit* outputFolder_;
    // The two folders' paths as they were set: a name whose bytes are no valid text shows
    // with a replacement character, and reads back as its own bytes.
    std::string sourceFolderPath_;
    std::string outputFolderPath_;
    QLabel* titleSet_;
    QLabel* vob_;
    QLabel* cell_;
    lvButtons_H* go_;
    lvButtons_H* finished_;
    lvButtons_H* outputPath_;
    lvButtons_H* openFolder_;
    lvButtons_H* reload_;
    QProgressBar* stepBar_;
    QProgressBar* jobBar_;
    QComboBox* sourceDrives_;
    SourceTreeWidget* tree_;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QCheckBox* testRun_;
    // The lists of windows not built yet keep their entries here.
    std::map<platform::DriveListId, QComboBox*> driveLists_;
    std::map<platform::ViewText, QPointer<QComboBox>> settingsLists_;
    bool shownOnce_ = false;
    QPointer<SysTray> tray_;
    std::function<bool()> trayAvailable_;
};

}  // namespace velundra::ui
