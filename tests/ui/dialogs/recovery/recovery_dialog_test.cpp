// The recovery window offscreen: a log picked with Browse fills its list and readies the
// start; Cancel and closing put the main window back to a plain start.
#include "ui/dialogs/recovery/recovery_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "core/log_writers.h"
#include "job/recovery_log.h"
#include "support/qt_application.h"
#include "support/scripted_file_picker.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/recovery/recovery_test_support.h"
#include "ui/main/main_window.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class RecoveryDialogTest : public RecoveryWindowTest {
protected:
    void SetUp() override {
        RecoveryWindowTest::SetUp();
        TestApplication();
    }
    fs::path JobLog() {
        WriteRecoveryHeader({"English", (dir / "job").string(), "MY DISC", false, false,
                             (dir / "disc" / "VIDEO_TS").string()});
        RLOG("#VTS_01_0.VOB");
        WriteTitleStart(2);
        WriteStageTag(kStageDemuxVobId);
        WriteStageTag(kStageVobTypes);
        const fs::path log = dir / "job" / "Velundra_Recovery.LOG";
        fs::create_directories(log.parent_path());
        std::ofstream(log, std::ios::binary) << RecoveryLogText();
        return log;
    }
    // No wine here: the demuxer's version is read from its file, not asked of a launcher.
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", ""};

    static void Press(ui::RecoveryDialog& dialog, const char* name) {
        auto* button = dialog.findChild<ui::lvButtons_H*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    }
};

TEST_F(RecoveryDialogTest, BrowseListsTheLogsStagesAndCancelStartsOver) {
    ui::RecoveryDialog dialog(marks);
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* begin = dialog.findChild<ui::lvButtons_H*>(QStringLiteral("lvButtons_H3"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(begin, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(begin->isEnabled());

    {
        ScriptedFilePicker cancelled;
        Press(dialog, "lvButtons_H1");
        ASSERT_EQ(cancelled.requests.size(), 1u);
        EXPECT_EQ(cancelled.requests[0].title, "Browse for your Velundra_Recovery.LOG file");
        EXPECT_EQ(cancelled.requests[0].filter, "Velundra_Recovery|Velundra_Recovery.LOG");
    }
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(begin->isEnabled());

    ScriptedFilePicker picker(JobLog().string());
    Press(dialog, "lvButtons_H1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "VTS1 - DEMUXED VOB ID");
    EXPECT_EQ(list->itemText(1), "VTS1 - DVD2AVI");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(begin->isEnabled());
    EXPECT_EQ(view.Text(platform::ViewText::Go), "Begin Recovery");
    EXPECT_TRUE(velundra::Run().Recover);

    velundra::Run().RecoveryModule = 3;
    Press(dialog, "lvButtons_H2");
    EXPECT_FALSE(velundra::Run().Recover);
    EXPECT_EQ(velundra::Run().RecoveryModule, 0);
    EXPECT_EQ(view.Text(platform::ViewText::Go), "Start");
    // What the header put back stays.
    EXPECT_EQ(ChosenOutputPath, (dir / "job").string());
}

TEST_F(RecoveryDialogTest, BeginHidesTheWindowAndStartsFromTheChosenEntry) {
    ui::RecoveryDialog dialog(marks);
    ScriptedFilePicker picker(JobLog().string());
    dialog.show();
    Press(dialog, "lvButtons_H1");
    dialog.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(1);
    Press(dialog, "lvButtons_H3");
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(dialog.LastStart());
    // No demuxer is installed here: the start is refused, with the gates at the entry.
    EXPECT_EQ(dialog.LastStart()->start, ui::RecoveryStart::DemuxerRefused);
    EXPECT_EQ(velundra::Run().RecoveryVTS, 2);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageVobTypes);
    EXPECT_TRUE(velundra::Run().Recover);
}

// The main window's start button reading "Begin Recovery" resumes from the step the
// recovery window's list shows and hides that window, as the window's own button does: the
// real window's start, not one from the beginning.
TEST_F(RecoveryDialogTest, TheMainWindowsStartResumesFromTheChosenStep) {
    ui::MainWindow window;
    // The settings page's lists, as the program hands them to the window at start.
    QComboBox threshold;
    threshold.addItem(QStringLiteral("0"));
    QComboBox language;
    language.addItem(QStringLiteral("ALL"));
    window.AttachSettingsList(platform::ViewText::SettingsThreshold, &threshold);
    window.AttachSettingsList(platform::ViewText::SettingsMenuLanguage, &language);
    ui::RecoveryDialog dialog(window.Marks(), &window);
    ui::AttachRecoveryWindow(dialog, window.Jobs());
    // The real window asks in real boxes: each is answered as its close box would, and noted.
    std::vector<std::string> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            box->escapeButton()->click();
        }
    });
    answer.start(10);
    ScriptedFilePicker picker(JobLog().string());
    dialog.show();
    Press(dialog, "lvButtons_H1");
    dialog.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(1);
    ASSERT_EQ(platform::View().Text(platform::ViewText::Go), "Begin Recovery");
    Options().ScenaristVersion = "3.0";
    boxes.clear();

    window.BeginRoutines();
    answer.stop();

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(velundra::Run().Recover);
    EXPECT_EQ(velundra::Run().RecoveryVTS, 2);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageVobTypes);
    // No demuxer is installed here: the start goes no further than its check.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Unable to locate DVD Decrypter", 0), 0u) << boxes[0];
}

}  // namespace
}  // namespace velundra::testing
