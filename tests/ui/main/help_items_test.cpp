// The Help menu's items and the item that mails the logs: the help file, a mail to support
// through the desktop, the support mail window.
#include <QApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/processes.h"
#include "support/qt_application.h"
#include "ui/dialogs/support_dialog.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

class HelpItemsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        fs::create_directories(dir / "bin");
        Touch(dir / "bin" / "xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + opened.string() + "\n");
        chmod((dir / "bin" / "xdg-open").c_str(), 0755);
    }
    void Click(const std::string& item) { ASSERT_TRUE(ui::ClickMenuItem(marks, item)) << item; }
    // What the desktop's opener was handed, once it has run.
    std::string Opened() {
        EXPECT_TRUE(WaitUntil([&] { return !ReadFile(opened).empty(); }));
        const std::string text = ReadFile(opened);
        fs::remove(opened);
        return text;
    }

    fs::path opened{dir / "opened"};
    ScopedEnv path{"PATH", (dir / "bin").string()};
};

TEST_F(HelpItemsTest, HelpOpensTheHelpFileOrSaysItIsMissing) {
    Click("SupportHelp");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Help file not found!");
    EXPECT_EQ(view.messages[0].request.title, "Velundra");
    EXPECT_FALSE(fs::exists(opened));

    const fs::path help = Touch("Velundra.chm");
    Click("SupportHelp");
    EXPECT_EQ(Opened(), help.string() + "\n");
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(HelpItemsTest, ContactMailsTheSupportAddress) {
    Options().SupportAddress = "help@example.org";
    Click("SupportContact");
    EXPECT_EQ(Opened(), "mailto:help@example.org\n");
}

TEST_F(HelpItemsTest, SendingTheLogsOpensTheSupportMailWindow) {
    TestApplication();
    Click("RecoveryAnalyse");
    ui::SupportDialog* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<ui::SupportDialog*>(window); dialog && dialog->isVisible()) {
            shown = dialog;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isModal());
    // A second click brings the same window forward.
    Click("RecoveryAnalyse");
    EXPECT_EQ(ui::OpenSupportDialog(), shown);
    shown->close();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace velundra::testing
