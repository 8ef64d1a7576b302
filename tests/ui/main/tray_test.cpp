// The notification-area icon that stands in for the main window during a job: when the
// window goes there, the icon's menu, and what its items do.
#include "ui/main/tray_icon.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "core/settings.h"
#include "job/pipeline_state.h"
#include "support/qt_application.h"
#include "ui/main/main_window.h"
#include "ui/main/tray_menu.h"

namespace velundra::testing {
namespace {

// The main window's menu has Restore and Stop, with Stop as the default. Removing index 2 of a, b,
// c, d closes the gap, so d moves to index 2. Removing index 0 blanks its caption but keeps the
// count at 3. Index 7 is out of range and changes nothing.
TEST(TrayMenu, ItemsAreAddedRemovedAndOneIsTheDefault) {
    const ui::TrayMenu main = ui::MainWindowTrayMenu();
    ASSERT_EQ(main.Items().size(), 2u);
    EXPECT_EQ(main.Items()[0].caption, "Restore");
    EXPECT_EQ(main.Items()[0].key, "open");
    EXPECT_EQ(main.Items()[1].caption, "Stop Processing");
    EXPECT_EQ(main.Items()[1].key, "stop");
    EXPECT_EQ(main.DefaultMenuIndex(), 1);

    ui::TrayMenu menu;
    for (const char* name : {"a", "b", "c", "d"}) {
        menu.AddMenuItem(name, name, false);
    }
    menu.RemoveMenuItem(2);
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[2].caption, "d");
    EXPECT_EQ(menu.Items()[2].key, "d");
    menu.RemoveMenuItem(0);
    EXPECT_EQ(menu.Items()[0].caption, "");
    EXPECT_EQ(menu.Items().size(), 3u);
    menu.RemoveMenuItem(7);
    EXPECT_EQ(menu.Items().size(), 3u);
    menu.SetDefaultMenuIndex(2);
    EXPECT_EQ(menu.DefaultMenuIndex(), 2);
    // With three items, index 3 is out of range and the default falls back to 0.
    menu.SetDefaultMenuIndex(3);
    EXPECT_EQ(menu.DefaultMenuIndex(), 0);
}

// When the front end started the program, its minimise request alone decides. Otherwise the option
// does. For example, {true, false, 1} stays out of the tray even though the option is on.
TEST(GoesToTray, TheFrontEndsRequestOverridesTheOption) {
    struct Case {
        bool frontEnd, frontEndMinimize;
        std::int16_t option;
        bool tray;
    };
    for (const Case& c : std::vector<Case>{{false, false, 0, false},
                                           {false, true, 0, false},
                                           {false, false, 1, true},
                                           {true, false, 1, false},
                                           {true, true, 0, true}}) {
        EXPECT_EQ(ui::GoesToTray(c.frontEnd, c.frontEndMinimize, c.option), c.tray)
            << c.frontEnd << c.frontEndMinimize << c.option;
    }
}

// Each test starts with fresh settings and run state and a shown window. Tray availability comes
// from a member the test may change after SetUp.
class TrayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings.Add();
        RunState.Add();
        FrontEndStart = false;
        velundra::Run().Activate = true;  // the window alone, without the source's reading
        // The lambda reads trayAvailable on each call, so setting it in a test body still takes
        // effect.
        window.SetTrayAvailable([this] { return trayAvailable; });
        window.show();
    }
    void TearDown() override {
        AppSettings.Clear();
        RunState.Clear();
    }
    // Chooses a popup item as the user does; its handling comes with the next events, and
    // then `then` (a press on the box it opens, say).
    void Choose(const char* caption, const std::function<void()>& then = {}) {
        ASSERT_NE(window.Tray(), nullptr);
        for (QAction* action : window.Tray()->Menu().actions()) {
            if (action->text() == QLatin1String(caption)) {
                action->trigger();
            }
        }
        if (then) {
            QTimer::singleShot(0, then);
        }
        QCoreApplication::processEvents();
    }

    // Members start in declaration order, so the application exists before the window is built, as
    // a QWidget requires.
    QApplication& app = TestApplication();
    ui::MainWindow window;
    bool trayAvailable = true;
};

TEST_F(TrayWindowTest, AJobStartHidesTheWindowBehindOneIconWhoseRestoreBringsItBack) {
    window.CheckSystemTray();
    EXPECT_TRUE(window.isVisible()) << "the option is off";
    EXPECT_EQ(window.Tray(), nullptr);

    Options().Default_Minimize_Velundra = 1;
    window.CheckSystemTray();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(velundra::Run().WindowState);
    ui::SysTray* tray = window.Tray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->Icon().toolTip(), "Velundra");
    QStringList captions;
    for (QAction* action : tray->Menu().actions()) {
        captions << action->text();
    }
    EXPECT_EQ(captions, (QStringList{"Restore", "Stop Processing"}));
    ASSERT_NE(tray->Menu().defaultAction(), nullptr);
    EXPECT_EQ(tray->Menu().defaultAction()->text(), "Stop Processing");
    EXPECT_TRUE(tray->Menu().defaultAction()->font().bold());

    // The next job start finds the icon left from this one: still one icon, shown again.
    tray->Icon().hide();
    window.CheckSystemTray();
    EXPECT_EQ(window.Tray(), tray);
    EXPECT_TRUE(tray->Icon().isVisible());
    EXPECT_EQ(window.findChildren<ui::SysTray*>().size(), 1);

    // Restore shows the window and drops the icon, so the next check builds a fresh one.
    Choose("Restore");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Tray(), nullptr);
    // A fresh icon at the next start.
    window.CheckSystemTray();
    EXPECT_NE(window.Tray(), nullptr);
}

// With no notification area, the window is minimised and stays unhidden.
TEST_F(TrayWindowTest, WithoutANotificationAreaTheWindowIsMinimised) {
    trayAvailable = false;
    Options().Default_Minimize_Velundra = 1;
    window.CheckSystemTray();
    EXPECT_EQ(window.Tray(), nullptr);
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.isHidden());
}

TEST_F(TrayWindowTest, TheFrontEndsRequestDecidesAlone) {
    Options().Default_Minimize_Velundra = 1;
    FrontEndStart = true;
    velundra::Run().Minimize = false;
    window.CheckSystemTray();
    // FrontEndStart is reset right after the call, so the flag does not reach later tests.
    FrontEndStart = false;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Tray(), nullptr);
}

// With no job running, Stop asks the close question. A No leaves the program running and the
// window shown, and the icon is still gone.
TEST_F(TrayWindowTest, StopProcessingWithNoJobAsksTheCloseQuestion) {
    Options().Default_Minimize_Velundra = 1;
    window.CheckSystemTray();
    QString asked;
    Choose("Stop Processing", [&asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(asked, "Close Velundra - Are You Sure?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Tray(), nullptr);
    EXPECT_FALSE(ShutdownFlag);
}

}  // namespace
}  // namespace velundra::testing
