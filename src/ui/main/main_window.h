#pragma once

#include <QMainWindow>
#include <array>
#include <map>

#include "platform/main_view.h"
#include "platform/memory_tree.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace velundra::ui {

// The main window: the engine's view of the program. Controls keep the names the engine
// and the saved settings know them by (object names). Installs itself as the engine's view
// for its lifetime. Closing it is the program's end (TerminateProgram).
class MainWindow final : public QMainWindow, public platform::MainView {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    void AddLogLine(const std::string& line) override;
    int LogLineCount() const override;
    void SelectLogLine(int index) override;
    void SetText(platform::ViewText which, const std::string& text) override;
    std::string Text(platform::ViewText which) const override;
    void ShowProgress(platform::ProgressBarId bar, double min, double max, double value) override;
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
    void ShowPreviewModal() override;
    void ShowScenaristPause() override;
    void CloseHelpViewer() override;
    void UnloadAllWindows() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* log_;
    QLabel* status_;
    QLabel* discName_;
    QLineEdit* sourceFolder_;
    QLineEdit* outputFolder_;
    QLabel* titleSet_;
    QLabel* vob_;
    QLabel* cell_;
    QPushButton* go_;
    QPushButton* finished_;
    QProgressBar* stepBar_;
    QProgressBar* jobBar_;
    QComboBox* sourceDrives_;
    // The lists of windows not built yet keep their entries here.
    std::map<platform::DriveListId, QComboBox*> driveLists_;
    std::map<platform::ViewText, std::string> otherTexts_;
    std::map<platform::ViewControl, bool> otherControls_;
    platform::MemoryTree tree_;
    bool shownOnce_ = false;
};

}  // namespace velundra::ui
