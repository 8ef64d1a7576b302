// The main window as the engine's view: what the engine writes reaches the window's named
// controls, message boxes answer with the button pressed, and the window is the view only
// while it lives.
#include "ui/main/main_window.h"

#include "ui/controls/button_control.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <vector>

#include "support/qt_application.h"

namespace velundra::testing {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::ViewText;

class MainWindowTest : public ::testing::Test {
protected:
    template <typename T>
    T* Child(const char* name) {
        // Looks a child up by object name; a missing one fails the test and yields null.
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Members are built in declaration order, so the application exists before the window.
    QApplication& app = TestApplication();  // before any widget
    // Building the window makes it the engine's view; destroying it takes that away again.
    ui::MainWindow window;
};

TEST_F(MainWindowTest, TheEngineWritesIntoTheNamedControls) {
    ASSERT_EQ(&platform::View(), &window);
    platform::View().AddLogLine("first");
    platform::View().AddLogLine("second");
    EXPECT_EQ(platform::View().LogLineCount(), 2);
    EXPECT_EQ(Child<QListWidget>("List1")->item(1)->text(), "second");

    // Each ViewText value and the object name of the control it writes.
    const std::vector<std::pair<ViewText, const char*>> texts = {
        {ViewText::Status, "Label5"},          {ViewText::DiscName, "Label1"},
        {ViewText::SourceFolder, "Text1"},     {ViewText::OutputFolder, "Text2"},
        {ViewText::TitleSet, "VTS_TEXT"},      {ViewText::Vob, "VOB_TEXT"},
        {ViewText::Cell, "CELL_TEXT"},         {ViewText::Go, "go"},
        {ViewText::Finished, "finished"}};
    for (const auto& [which, name] : texts) {
        const std::string text = std::string("text of ") + name;
        platform::View().SetText(which, text);
        EXPECT_EQ(platform::View().Text(which), text) << name;
        QWidget* control = Child<QWidget>(name);
        QString shown;
        // The named control is a label, a line edit or a button, and its text is read by that
        // kind.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            shown = label->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            shown = edit->text();
        } else if (auto* button = qobject_cast<ui::lvButtons_H*>(control)) {
            shown = button->Caption();
        }
        EXPECT_EQ(shown.toStdString(), text) << name;
    }
    platform::View().SetText(ViewText::MainCaption, "Velundra 1.2.3");
    // The main caption goes to the window title rather than to a child control.
    EXPECT_EQ(window.windowTitle(), "Velundra 1.2.3");
}

TEST_F(MainWindowTest, ProgressIsDrawnAsAShareOfItsRange) {
    auto* step = Child<QProgressBar>("ProgressBar1");
    auto* job = Child<QProgressBar>("ProgressBar2");
    struct Case {
        double min, max, value;
        int shown;  // thousandths
    };
    // The share is (value - min) / (max - min) clamped to 0..1, checked in thousandths: 50 of
    // 0..200 gives 250, 20 of 10..20 gives 1000, 150 of 0..100 clamps to 1000, -5 clamps to 0, and
    // an empty 0..0 range shows 0.
    for (const Case& c : std::vector<Case>{{0, 200, 50, 250},
                                           {10, 20, 20, 1000},
                                           {0, 100, 150, 1000},
                                           {0, 100, -5, 0},
                                           {0, 0, 0, 0}}) {
        platform::View().ShowProgress(platform::ProgressBarId::Step, c.min, c.max, c.value);
        EXPECT_EQ(step->value() * 1000 / step->maximum(), c.shown) << c.min << " " << c.max << " " << c.value;
    }
    platform::View().ShowProgress(platform::ProgressBarId::Job, 0, 4, 1);
    // 1 of 0..4 must fill a quarter of the job bar.
    EXPECT_EQ(job->value() * 4 / job->maximum(), 1);
}

TEST_F(MainWindowTest, DriveListsKeepTheirEntriesAndChoice) {
    using platform::DriveListId;
    for (DriveListId list : {DriveListId::Source, DriveListId::Wizard}) {
        platform::View().ClearDrives(list);
        platform::View().AddDrive(list, "/media/cdrom");
        platform::View().AddDrive(list, "/media/usb");
        EXPECT_EQ(platform::View().DriveCount(list), 2);
        platform::View().SelectDrive(list, 1);
        EXPECT_EQ(platform::View().SelectedDrive(list), "/media/usb");
        // Setting the text selects the entry it names; a text no entry has selects nothing and
        // reads back empty.
        platform::View().SetDriveText(list, "/media/cdrom");
        EXPECT_EQ(platform::View().SelectedDrive(list), "/media/cdrom");
        platform::View().SetDriveText(list, "/nowhere");
        EXPECT_EQ(platform::View().SelectedDrive(list), "");
    }
    EXPECT_EQ(Child<QComboBox>("Combo1")->count(), 2);
}

TEST_F(MainWindowTest, ControlsTheEngineDisablesAreDisabled) {
    platform::View().SetEnabled(platform::ViewControl::Go, false);
    EXPECT_FALSE(Child<QWidget>("go")->isEnabled());
    EXPECT_FALSE(platform::View().Enabled(platform::ViewControl::Go));
    platform::View().SetEnabled(platform::ViewControl::Go, true);
    EXPECT_TRUE(Child<QWidget>("go")->isEnabled());
}

// Presses `button` on the message box that the next call opens.
void PressOnNextBox(QMessageBox::StandardButton button, bool escape = false) {
    // Queued with a zero delay, the press runs only after the box opens its modal loop, since
    // ShowMessage blocks until it is answered; escape rejects the box as its close box would.
    QTimer::singleShot(0, [button, escape] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (escape) {
            box->reject();
        } else {
            box->button(button)->click();
        }
    });
}

TEST_F(MainWindowTest, AMessageBoxAnswersWithTheButtonPressedAndItsCloseBoxWithTheSafeAnswer) {
    window.show();
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButton pressed;
        bool closed;
        MessageAnswer answer;
    };
    const std::vector<Case> cases = {
        {MessageButtons::Ok, QMessageBox::Ok, false, MessageAnswer::Ok},
        {MessageButtons::YesNo, QMessageBox::Yes, false, MessageAnswer::Yes},
        {MessageButtons::YesNo, QMessageBox::No, false, MessageAnswer::No},
        {MessageButtons::YesNoCancel, QMessageBox::Cancel, false, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, QMessageBox::Ignore, false, MessageAnswer::Ignore},
        {MessageButtons::RetryCancel, QMessageBox::Retry, false, MessageAnswer::Retry},
        {MessageButtons::YesNo, QMessageBox::NoButton, true, MessageAnswer::No},
        {MessageButtons::OkCancel, QMessageBox::NoButton, true, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, QMessageBox::NoButton, true, MessageAnswer::Abort},
    };
    for (const Case& c : cases) {
        PressOnNextBox(c.pressed, c.closed);
        const MessageAnswer answer = platform::View().ShowMessage(
            {"Overwrite?", "", c.buttons, platform::MessageIcon::Question});
        EXPECT_EQ(answer, c.answer) << static_cast<int>(c.buttons) << " " << c.pressed;
    }
    PressOnNextBox(QMessageBox::Retry);
    // ShowError with a retry choice returns 1 for Retry and 0 for Cancel.
    EXPECT_EQ(platform::View().ShowError("It failed", true), 1);
    PressOnNextBox(QMessageBox::Cancel);
    EXPECT_EQ(platform::View().ShowError("It failed", true), 0);
}

TEST(MainWindowLifetimeTest, TheEngineHasTheDoNothingViewBeforeAndAfterTheWindow) {
    TestApplication();
    EXPECT_FALSE(platform::HasView());
    {
        ui::MainWindow window;
        EXPECT_TRUE(platform::HasView());
    }
    EXPECT_FALSE(platform::HasView());
    // With no window, View() still answers, through a view that keeps nothing, so the line count
    // stays 0.
    platform::View().AddLogLine("nobody sees this");
    EXPECT_EQ(platform::View().LogLineCount(), 0);
}

}  // namespace
}  // namespace velundra::testing
