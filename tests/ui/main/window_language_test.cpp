// A language file applied to the real windows offscreen: every main-window control that a
// line feeds shows it, the settings window's tab takes its line at once and its page
// captions when it is shown, and each dialog puts its array on the controls it has.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include "core/language_file.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "model/model.h"
#include "support/language_file.h"
#include "support/processes.h"
#include "support/qt_application.h"
#include "support/settings_folder.h"
#include "support/test_env.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/pause/scenarist_pause.h"
#include "ui/dialogs/recovery/recovery_dialog.h"
#include "ui/main/dialog_captions.h"
#include "ui/main/dialog_language.h"
#include "ui/main/language_menu.h"
#include "ui/main/main_captions.h"
#include "ui/main/main_window.h"
#include "ui/main/widget_captions.h"
#include "ui/preview/preview_window.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// The explicit length is needed because a string_view need not end in a null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a control shows as its caption, whatever its kind.
QString Shown(QObject* control) {
    // Action and menu texts show a literal ampersand as "&&". Collapsing it lets them compare with
    // the file's text. Group box titles are compared as they stand.
    auto plain = [](QString text) { return text.replace(QStringLiteral("&&"), QStringLiteral("&")); };
    if (auto* action = qobject_cast<QAction*>(control)) {
        return plain(action->text());
    }
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        return plain(menu->title());
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        return frame->title();
    }
    if (auto* widget = qobject_cast<QWidget*>(control); widget != nullptr && widget->isWindow()) {
        return widget->windowTitle();
    }
    // A tab page's parent is the tab widget's inner stack, whose parent is the QTabWidget, so the
    // page's caption is its tab text.
    if (auto* page = qobject_cast<QWidget*>(control); page != nullptr && page->parentWidget() != nullptr) {
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())) {
            return tabs->tabText(tabs->indexOf(page));
        }
    }
    return ui::WidgetCaption(control);
}

// Sets up a temporary home holding the log and a Czech.lang of 407 numbered lines, and points the
// environment at temporary folders. Member order puts the folder before the variables that use it
// and the application before the window.
class WindowLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "home");
        AppSettings.Clear();
        RunState.Clear();
        AppSettings.Add();
        RunState.Add();
        MainLog.File((dir / "home" / "Velundra.LOG").string());
        // Each line's text names its number, as the expected "L4" and "L332" assume.
        std::string text = NumberedLanguageFile(407);
        std::ofstream(dir / "home" / "Czech.lang", std::ios::binary) << text;
    }
    void TearDown() override {
        AppSettings.Clear();
        RunState.Clear();
        // The language tables are global, so emptying them keeps later tests in English.
        LanguageCaptions = {};
        WizardTexts = {};
        StatusTexts = {};
        LanguageMessages = {};
    }
    // Czech is the sixth entry the menu loads, GUIs6. Triggering it applies the file and sets
    // AlternateGUI.
    void ChooseCzech() {
        ui::LoadLanguageMenu(window.Marks());
        auto* item = window.findChild<QAction*>(QStringLiteral("GUIs6"));
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->text(), QStringLiteral("Czech"));
        item->trigger();
        ASSERT_TRUE(velundra::Run().AlternateGUI);
    }
    // Every row of the dialog's table whose control the window has shows its entry; the
    // number of rows that found their control.
    int ExpectCaptions(QWidget* window, CaptionWindow which) {
        int found = 0;
        for (const ui::DialogCaption& caption : ui::DialogCaptions(which)) {
            QObject* control = ui::FindControl(window, Q(caption.control));
            // Rows with an onlyOver condition are skipped, since they apply only in a certain
            // state, and so are rows whose control this window lacks.
            if (control == nullptr || !caption.onlyOver.empty()) {
                continue;
            }
            ++found;
            auto* widget = qobject_cast<QWidget*>(control);
            // Tool-tip rows are compared with the widget's tool tip, and every other row with its
            // caption.
            const QString shown = caption.target == ui::CaptionTarget::ToolTip && widget != nullptr
                                      ? widget->toolTip()
                                      : Shown(control);
            EXPECT_EQ(shown, Q(caption.text)) << CaptionWindowName(which) << " " << caption.control;
        }
        return found;
    }

    TempDir dir;
    ScopedEnv home{"VELUNDRA_HOME", (dir / "home").string()};
    SettingsFolder config{dir / "config"};
    ScopedEnv prefix{"WINEPREFIX", (dir / "wine").string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", ""};
    QApplication& app = TestApplication();
    ui::MainWindow window;
};

TEST_F(WindowLanguageTest, EveryMainWindowControlShowsItsLine) {
    // Built before the choice, so that the test sees the Encoder tab take its line at once.
    ui::OptionsDialog options;  // the encoder page's tab takes line 5
    ChooseCzech();
    EXPECT_TRUE(window.Marks().Checked("GUIs6"));
    EXPECT_EQ(Options().GUI, 6);
    for (const ui::MainCaptionRow& row : ui::MainCaptionRows()) {
        const QString expected = QStringLiteral("L%1").arg(row.line) + Q(row.suffix);
        QObject* control = row.control == ui::kEncoderWindowTitle
                               ? nullptr
                               : ui::FindControl(&window, Q(row.control));
        // The encoder window title row is checked on the options dialog's Encoder tab and not on
        // the main window.
        if (row.control == ui::kEncoderWindowTitle) {
            auto* tabs = options.findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->tabText(tabs->indexOf(options.PageWidget("Encoder"))), expected);
            continue;
        }
        ASSERT_NE(control, nullptr) << row.control;
        EXPECT_EQ(Shown(control), expected) << row.control;
    }
    // Left in English.
    EXPECT_EQ(Shown(ui::FindControl(&window, QStringLiteral("Option2"))), QStringLiteral("My Documents"));
    EXPECT_EQ(Shown(ui::FindControl(&window, QStringLiteral("EncoderMenu"))), QStringLiteral("Encoder"));
}

// GUI 6 is saved and the window loads it. The menu then marks Czech, but the file is applied only
// once the window first shows, and the events are processed until Activate is set.
TEST_F(WindowLanguageTest, TheSavedLanguageIsAppliedWhenTheWindowFirstShows) {
    AppSettings.Clear();
    RunState.Clear();
    // An active authoring application: the load asks nothing.
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active", "3.0");
    SaveDword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings", 2);
    SaveDword(HKEY_CURRENT_USER, kSettingsKey, "GUI", 6);
    ASSERT_TRUE(window.Load("", "0.1.0"));
    auto* item = window.findChild<QAction*>(QStringLiteral("GUIs6"));
    EXPECT_EQ(item->text(), QStringLiteral("Czech"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(velundra::Run().AlternateGUI);
    window.show();
    EXPECT_TRUE(WaitUntil([] {
        QCoreApplication::processEvents();
        return velundra::Run().Activate;
    }));
    EXPECT_TRUE(velundra::Run().AlternateGUI);
    EXPECT_EQ(Shown(ui::FindControl(&window, QStringLiteral("WizardMenu"))), QStringLiteral("L4"));
    EXPECT_EQ(Shown(ui::FindControl(&window, QStringLiteral("go"))), QStringLiteral("L332"));
    window.hide();
}

// The dialogs are built before the choice and shown after it, so each takes its arrays when it is
// shown.
TEST_F(WindowLanguageTest, DialogsTakeTheirArraysWhenShown) {
    ui::OptionsDialog options;
    ui::ScenaristPause pause;
    ui::RecoveryDialog recovery(window.Marks());
    ChooseCzech();
    // Shown after the language changed: each takes its captions then.
    for (QWidget* dialog : std::initializer_list<QWidget*>{&options, &pause, &recovery}) {
        dialog->show();
    }
    auto* tabs = options.findChild<QTabWidget*>();
    // Once shown, the Encoder tab carries its page array's entry L208 in place of the line it took
    // when the language was chosen.
    EXPECT_EQ(tabs->tabText(tabs->indexOf(options.PageWidget("Encoder"))), QStringLiteral("L208"));
    int found = 0;
    for (CaptionWindow page : {CaptionWindow::AC3Correction, CaptionWindow::Custom,
                               CaptionWindow::Default, CaptionWindow::Encoder, CaptionWindow::GOP,
                               CaptionWindow::Matrix, CaptionWindow::Quality}) {
        found += ExpectCaptions(options.PageWidget(CaptionWindowName(page)), page);
    }
    // The seven pages give at least seven rows between them, one tab each, so more than seven
    // proves other controls too.
    EXPECT_GT(found, 7);  // every page's tab at least
    EXPECT_GT(ExpectCaptions(&pause, CaptionWindow::ScenaristPause), 1);
    EXPECT_GT(ExpectCaptions(&recovery, CaptionWindow::Recovery), 1);
    auto* begin = recovery.findChild<ui::lvButtons_H*>(QStringLiteral("lvButtons_H3"));
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->Caption(), QStringLiteral("L331"));
    for (QWidget* dialog : std::initializer_list<QWidget*>{&options, &pause, &recovery}) {
        dialog->hide();
    }
}

// Every entry of these windows' caption arrays reaches its control: none is lost for want of
// the object name the array names, and each shows its line once the language is chosen.
TEST_F(WindowLanguageTest, EveryCaptionOfTheRecoveryAndPreviewWindowsReachesItsControl) {
    // The preview opens in a job: the video manager's working folder is there.
    DiscVTS().Add(0, "", "", "")->Root = (dir / "job").string();
    ui::RecoveryDialog recovery(window.Marks());
    ui::PreviewWindow preview;
    const std::pair<QWidget*, CaptionWindow> windows[] = {{&recovery, CaptionWindow::Recovery},
                                                          {&preview, CaptionWindow::PreviewM2v}};
    // First pass, still in English: every row that names a control must find it in its window.
    for (const auto& [dialog, which] : windows) {
        for (const ui::DialogCaptionRow& row : ui::DialogCaptionRows(which)) {
            if (!row.control.empty()) {
                EXPECT_NE(ui::FindControl(dialog, Q(row.control)), nullptr)
                    << CaptionWindowName(which) << " " << row.control;
            }
        }
    }
    ChooseCzech();
    for (const auto& [dialog, which] : windows) {
        dialog->show();
        ExpectCaptions(dialog, which);
        dialog->hide();
    }
    // Releases the video manager entry added above, so that it does not reach later tests.
    ReleaseDiscVTS();
}

// The caption the button shows decides which line it takes: "Encode Assets" takes L253 and "Keep
// Original Assets" takes L252. Applying the file again after a switch follows the current caption.
TEST_F(WindowLanguageTest, ASwitchedButtonKeepsTheCaptionItShows) {
    ChooseCzech();
    QWidget preview;
    preview.setObjectName(QStringLiteral("PreviewM2v"));
    auto* changed = new ui::lvButtons_H(&preview);
    changed->setObjectName(QStringLiteral("Changed"));
    changed->SetCaption(QStringLiteral("I've changed my mind. Encode Assets"));
    ui::LoadLanguageFile(&preview, CaptionWindow::PreviewM2v);
    EXPECT_EQ(changed->Caption(), QStringLiteral("L253"));
    changed->SetCaption(QStringLiteral("I've changed my mind. Keep Original Assets"));
    ui::LoadLanguageFile(&preview, CaptionWindow::PreviewM2v);
    EXPECT_EQ(changed->Caption(), QStringLiteral("L252"));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("L249"));
}

}  // namespace
}  // namespace velundra::testing
