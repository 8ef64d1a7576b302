// The window's menu bar and controls as the user meets them: every item by its name and
// caption, a click runs its handler and the marks show what it decided, the load's marks
// reach the widgets, and the engine's switches during a job reach the menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <deque>

#include "core/log.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "job/job_services.h"
#include "support/qt_application.h"
#include "support/settings_folder.h"
#include "support/test_env.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/main/window_hooks.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// Builds a real ui::MainWindow under the shared test application, with its own program folder,
// settings folder, wine prefix and empty launcher. Members are constructed in declaration order:
// dir first because the others use it, and the application before the window. The window already
// exists when SetUp runs, so only Load reads what SetUp stores.
class WindowMenusTest : public ::testing::Test {
protected:
    // With an authoring application stored as Active, Load asks no question, which lets these
    // tests call it without a view that answers boxes.
    void SetUp() override {
        fs::create_directories(dir / "home");
        AppSettings.Clear();
        RunState.Clear();
        MainLog.File((dir / "home" / "Velundra.LOG").string());
        // An active authoring application: the load asks nothing.
        savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active", "3.0");
    }
    void TearDown() override {
        AppSettings.Clear();
        RunState.Clear();
    }
    // A missing object name records a failure and returns nullptr. Callers that go on to
    // dereference the result rely on the name being there.
    QAction* Action(const std::string& name) {
        auto* action = window.findChild<QAction*>(QString::fromStdString(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    QMenu* Menu(const std::string& name) {
        auto* menu = window.findChild<QMenu*>(QString::fromStdString(name));
        EXPECT_NE(menu, nullptr) << name;
        return menu;
    }

    TempDir dir;
    ScopedEnv home{"VELUNDRA_HOME", (dir / "home").string()};
    SettingsFolder config{dir / "config"};
    ScopedEnv prefix{"WINEPREFIX", (dir / "wine").string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", ""};
    QApplication& app = TestApplication();
    ui::MainWindow window;
};

// Each non-separator entry of the menu table must exist as a widget with that object name. The
// widget's caption must match once Qt's doubled && escape is turned back into a single &. Only
// Check entries may be checkable, and each widget must start enabled or disabled as its entry
// says.
TEST_F(WindowMenusTest, EveryItemIsThereByItsNameAndCaption) {
    for (const ui::MenuEntry& entry : ui::MenuBarTable()) {
        const std::string name(entry.name);
        const QString caption = QString::fromUtf8(entry.caption.data(),
                                                  static_cast<qsizetype>(entry.caption.size()));
        switch (entry.kind) {
            case ui::MenuKind::Menu:
                if (QMenu* menu = Menu(name)) {
                    EXPECT_EQ(menu->title().replace(QStringLiteral("&&"), QStringLiteral("&")),
                              caption)
                        << name;
                }
                break;
            case ui::MenuKind::Check:
            case ui::MenuKind::Command:
            case ui::MenuKind::Label:
                if (QAction* action = Action(name)) {
                    EXPECT_EQ(action->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                              caption)
                        << name;
                    EXPECT_EQ(action->isCheckable(), entry.kind == ui::MenuKind::Check) << name;
                    EXPECT_EQ(action->isEnabled(), entry.enabled) << name;
                }
                break;
            case ui::MenuKind::Separator:
                break;
        }
    }
}

// Triggering an action runs its handler, and the marks then show what the handler decided.
// Increase35 is clicked twice: it stays checked, IncreaseNo is off, and HighContrast is 3.
TEST_F(WindowMenusTest, AClickShowsWhatItsHandlerDecided) {
    ASSERT_TRUE(window.Load("", "0.1.0"));
    Action("MakeISO")->trigger();
    EXPECT_EQ(Options().MakeISO, 1);
    EXPECT_TRUE(Action("MakeISO")->isChecked());
    // A family's marked member stays marked when clicked again.
    Action("Increase35")->trigger();
    Action("Increase35")->trigger();
    EXPECT_TRUE(Action("Increase35")->isChecked());
    EXPECT_FALSE(Action("IncreaseNo")->isChecked());
    EXPECT_EQ(Options().HighContrast, 3);
    // A picker's click reaches its handler; no file picked (no picker here) changes nothing.
    const bool before = Action("HCPath")->isChecked();
    Action("HCPath")->trigger();
    EXPECT_EQ(Action("HCPath")->isChecked(), before);
    EXPECT_EQ(Options().HCPath, "");
    EXPECT_EQ(ReadFile(dir / "home" / "Velundra.LOG").find("HCPath is not available"),
              std::string::npos);

    // The Check1 box toggles ManualTransfer in the run record on each click.
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("Check1"));
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_TRUE(velundra::Run().ManualTransfer);
    box->click();
    EXPECT_FALSE(velundra::Run().ManualTransfer);

    // The output location's buttons set the option the end saves.
    auto* myDocuments = window.findChild<QRadioButton*>(QStringLiteral("Option2"));
    auto* driveRoot = window.findChild<QRadioButton*>(QStringLiteral("Option1"));
    ASSERT_TRUE(myDocuments != nullptr && driveRoot != nullptr);
    myDocuments->click();
    EXPECT_EQ(Options().Default_OutputDestination, 1);
    EXPECT_TRUE(window.Marks().Checked("Option2") && !window.Marks().Checked("Option1"));
    driveRoot->click();
    EXPECT_EQ(Options().Default_OutputDestination, 0);
}

// The recovery and wizard items open their windows, and the log says nothing of an item
// without a handler.
TEST_F(WindowMenusTest, TheRecoveryAndWizardItemsOpenTheirWindows) {
    ASSERT_TRUE(window.Load("", "0.1.0"));
    int recovery = 0;
    int wizard = 0;
    // Both hooks are global and are registered after Load. They are reset before the checks so
    // that a failing expectation cannot leave them set for later tests.
    ui::SetRecoveryWindow([&] { ++recovery; });
    // The opener receives the modal flag, and the wizard item must open its window non-modal.
    ui::RegisterDialog(ui::Dialog::Wizard, {nullptr, [&](bool modal) {
                                                EXPECT_FALSE(modal);
                                                ++wizard;
                                            }});
    Action("RecoveryRecover")->trigger();
    Action("WizardMenu")->trigger();
    ui::SetRecoveryWindow(nullptr);
    ui::RegisterDialog(ui::Dialog::Wizard, {});
    EXPECT_EQ(recovery, 1);
    EXPECT_EQ(wizard, 1);
    const std::string log = ReadFile(dir / "home" / "Velundra.LOG");
    // Neither item may leave a line in the log. A line naming either item would mean it ran
    // without a handler.
    EXPECT_EQ(log.find("RecoveryRecover"), std::string::npos) << log;
    EXPECT_EQ(log.find("Wizard"), std::string::npos) << log;
}

// Without saved settings, the load's defaults reach the real widgets: the caption with the given
// version, EnableLOG, and Bitrate224. UseCCE is disabled because no CCE program is present.
TEST_F(WindowMenusTest, TheLoadsMarksReachTheMenus) {
    ASSERT_TRUE(window.Load("", "0.1.0"));
    EXPECT_EQ(window.windowTitle(), "Velundra 0.1.0");
    EXPECT_TRUE(Action("EnableLOG")->isChecked());
    EXPECT_TRUE(Action("Bitrate224")->isChecked());
    EXPECT_FALSE(Action("UseCCE")->isEnabled());
    // Without saved settings the brightness menu stays as designed: off.
    EXPECT_FALSE(Menu("HighlightMenu")->menuAction()->isEnabled());
}

// ProgramUse(true) must disable every top-level entry and ProgramUse(false) must enable them all
// again. Entries that are not QMenus by that name are checked through the action of the same name.
TEST_F(WindowMenusTest, AJobDisablesEveryTopLevelMenuAndGivesThemBack) {
    ASSERT_TRUE(window.Load("", "0.1.0"));
    const char* menus[] = {"WizardMenu",   "EncoderMenu", "AuthorMenu",   "AudioMenu",
                           "AvisynthMenu", "SubsMenu",    "SettingsMenu", "AdvancedMenu",
                           "RecoveryMenu", "HelpMenu",    "GUILanguage"};
    auto enabled = [&](const char* name) {
        QMenu* menu = window.findChild<QMenu*>(QString::fromLatin1(name));
        return menu != nullptr ? menu->menuAction()->isEnabled() : Action(name)->isEnabled();
    };
    ProgramUse(true);
    for (const char* name : menus) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    ProgramUse(false);
    for (const char* name : menus) {
        EXPECT_TRUE(enabled(name)) << name;
    }
}

// Answers the message boxes that open, in turn, with the buttons given.
class BoxAnswers {
public:
    // Every 5 ms the timer looks for a visible modal QMessageBox. It records the box's text, then
    // clicks the next scripted button, taking them in order. With no box open or the script used
    // up, it does nothing, so any further boxes stay open. The timer fires only while an event
    // loop runs.
    explicit BoxAnswers(std::deque<QMessageBox::StandardButton> script) : script_(std::move(script)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || script_.empty()) {
                return;
            }
            texts.push_back(box->text().toStdString());
            QAbstractButton* button = box->button(script_.front());
            script_.pop_front();
            ASSERT_NE(button, nullptr);
            button->click();
        });
        timer_.start(5);
    }
    std::vector<std::string> texts;

private:
    std::deque<QMessageBox::StandardButton> script_;
    QTimer timer_;
};

// The script clicks Help first, which the helpContext set below makes available. The program
// folder has no help file, so a "Help file not found!" box is answered with Ok. The question then
// shows again and is answered Yes. Qt reports the \r\n break as \n.
TEST_F(WindowMenusTest, AHelpButtonShowsTheHelpAndTheQuestionStays) {
    window.show();
    BoxAnswers answers({QMessageBox::Help, QMessageBox::Ok, QMessageBox::Yes});
    platform::MessageRequest request{"Are you sure?\r\nReally?", "Question",
                                     platform::MessageButtons::YesNo,
                                     platform::MessageIcon::Question};
    request.helpContext = 13;
    EXPECT_EQ(platform::View().ShowMessage(request), platform::MessageAnswer::Yes);
    // No help file in the program folder.
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"Are you sure?\nReally?",
                                                       "Help file not found!",
                                                       "Are you sure?\nReally?"}));
}

}  // namespace
}  // namespace velundra::testing
