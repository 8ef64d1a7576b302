// Every window and settings page shown offscreen as a user first sees it, checked for what
// makes a window look unfinished: empty, key-name or clipped captions, controls a language
// file cannot reach, tabs or menus out of sight. One row per window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "locator/windows/manual_entry_dialog.h"
#include "locator/windows/scan_window.h"
#include "support/qt_application.h"
#include "support/window_check.h"
#include "ui/dialogs/avisynth/avisynth_dialog.h"
#include "ui/dialogs/conversion/conversion_dialog.h"
#include "ui/dialogs/matrix_editor/matrix_editor.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/pause/scenarist_pause.h"
#include "ui/dialogs/recovery/recovery_dialog.h"
#include "ui/dialogs/support_dialog.h"
#include "ui/dialogs/wizard/wizard_dialog.h"
#include "ui/controls/button_control.h"
#include "ui/controls/standard_pictures.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_marks.h"
#include "ui/preview/preview_model.h"
#include "ui/preview/preview_window.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for every window row: it starts the Qt application and fills the settings that windows
// read as they open, so each row begins from the same state.
class WindowCheckTest : public PreviewJobTest {
public:
    // The base fixture is set up first; the view texts and lists set after it replace whatever it
    // left there.
    void SetUp() override {
        PreviewJobTest::SetUp();
        // Qt widgets need an application object, so it is made before any window is built.
        TestApplication();
        view.texts[platform::ViewText::SettingsThreshold] = "0";
        view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
        IfoLanguageNames = {{{""}, {""}}};
        RecoveryMenuList = {""};
    }

    // A menu job for the preview: a moving menu and a still menu of the first title set, with
    // their demuxed streams, so that every size box shows a figure.
    void PreviewJob() {
        TitleSet(1);
        VOB_ID_Properties& video = Vob(2, "Video", 1);
        // 250 frames at 25 frames a second give the moving menu a length of 10 seconds.
        video.Fps = 25;
        video.Frames = 250;
        // The VOB's recorded size and its demuxed file share one figure, 1,245,184 bytes, just as
        // the still menu and its file share 20,000.
        video.cFileSize = Currency::FromInteger(1'245'184);
        File(2, "DEMUXED/001.M2V", 1'245'184);
        Vob(2, "StillMenu", 1).cFileSize = Currency::FromInteger(20'000);
        File(2, "DEMUXED_CELLID/002_001.M2V", 20'000);
    }

    // Passed by reference to the CustomMatrix, Recovery and Wizard dialogs; as a fixture member it
    // outlives the window, which the test body destroys first.
    ui::MenuMarks marks;
};

// One parameter of the window test: how to open a window and what its check may pass over.
struct WindowRow {
    const char* name;
    // Gets the fixture so that a row can set up job data before the window is built, as PreviewM2v
    // does.
    std::function<std::unique_ptr<QWidget>(WindowCheckTest&)> open;
    // Only its no-caption set comes from the row; the test replaces its key names with every
    // settings key name.
    WindowCheckRules rules;
    // Captions the window is meant to show although they spell a settings key's name.
    std::set<std::string> keyCaptions = {};
};

// A failing row names its window.
void PrintTo(const WindowRow& row, std::ostream* out) { *out << row.name; }

// The options window with one page in front.
std::function<std::unique_ptr<QWidget>(WindowCheckTest&)> OptionsPage(const char* page) {
    // The page name is captured as a pointer, which is safe to keep only because every caller
    // passes a string literal.
    return [page](WindowCheckTest&) {
        auto dialog = std::make_unique<ui::OptionsDialog>();
        // Every page is loaded before one is brought to the front, so the check sees the window
        // with all of its pages present.
        for (const char* name : {"AC3Correction", "Custom", "Default", "Encoder", "GOP", "Matrix", "Quality"}) {
            dialog->LoadPage(name);
        }
        dialog->ShowPage(page);
        // Handed back as a QWidget pointer, the type that every row's open function returns.
        return std::unique_ptr<QWidget>(std::move(dialog));
    };
}

// A script editor as the main window's load leaves it: loaded, then shown.
template <class Dialog>
std::unique_ptr<QWidget> Loaded(WindowCheckTest&) {
    auto dialog = std::make_unique<Dialog>();
    // Load runs before the test shows the window, in the same order the main window uses.
    dialog->Load();
    return dialog;
}

// Controls the window leaves without a caption: labels that show a value the window fills
// in later, check boxes the Part gives no caption.
WindowCheckRules Allow(std::set<std::string> noCaption) { return {std::move(noCaption), {}}; }

// The check itself: a window with one thing wrong, and the fault it must name.
TEST(WindowCheckFinds, EachThingAUserSeesWrong) {
    // A plain TEST has no fixture to start the application, so it starts it here.
    TestApplication();
    struct Case {
        const char* name;
        std::function<void(QMainWindow&, QWidget&)> build;  // the window and its central widget
        std::vector<std::string> faults;
    };
    // Needs a parent with a layout, which the loop below gives the central widget before build
    // runs. It returns the label so that a case can resize it.
    const auto label = [](QWidget& parent, const char* name, const QString& text) {
        auto* shown = new QLabel(text, &parent);
        shown->setObjectName(QString::fromLatin1(name));
        parent.layout()->addWidget(shown);
        return shown;
    };
    // Faults are compared as a vector, so each case must list them in the order CheckWindow
    // reports them.
    const Case cases[] = {
        {"nothing wrong",
         [&](QMainWindow&, QWidget& c) { label(c, "Label1", QStringLiteral("Overall Progress")); }, {}},
        {"empty label", [&](QMainWindow&, QWidget& c) { label(c, "Label1", {}); },
         {"Label1: empty caption"}},
        {"unnamed label", [&](QMainWindow&, QWidget& c) { label(c, "", QStringLiteral("Menu")); },
         {"(unnamed QLabel): no object name, so no language file reaches \"Menu\""}},
        {"name as caption",
         [](QMainWindow&, QWidget& c) {
             auto* box = new QCheckBox(QStringLiteral("Check1"), &c);
             box->setObjectName(QStringLiteral("Check1"));
             c.layout()->addWidget(box);
         },
         {"Check1: caption is its object name"}},
        {"key name as caption",
         [&](QMainWindow&, QWidget& c) { label(c, "Label2", QStringLiteral("ReWriteSSTindex")); },
         {"Label2: caption is the key name \"ReWriteSSTindex\""}},
        {"label too narrow",
         [&](QMainWindow&, QWidget& c) {
             // 40 pixels is far narrower than this caption, so the label cannot show it whole.
             label(c, "Label3", QStringLiteral("Total DVD Size (Inc Titles) Re-encoded"))->setFixedWidth(40);
         },
         {"Label3: caption cut off"}},
        {"button too low",
         [](QMainWindow&, QWidget& c) {
             ui::lvButtons_H* button = ui::MakeCommandButton(QStringLiteral("Close VOB Preview"), &c);
             button->setObjectName(QStringLiteral("Finish"));
             // 12 pixels is lower than the caption's text, so the check must report it as cut off
             // even though its width is enough.
             button->setFixedSize(160, 12);
             c.layout()->addWidget(button);
         },
         {"Finish: caption cut off"}},
        {"blank picture button",
         [](QMainWindow&, QWidget& c) {
             auto* button = new ui::lvButtons_H(&c);
             button->SetCaption({});
             button->setObjectName(QStringLiteral("PlayAsset"));
             c.layout()->addWidget(button);
             // A button with a picture but no caption is accepted, so only PlayAsset is expected
             // to be reported.
             auto* pictured = new ui::lvButtons_H(&c);
             pictured->SetCaption({});
             pictured->SetPicture(ui::StandardButtonPicture(ui::StandardPicture::Stop));
             pictured->setObjectName(QStringLiteral("StopAsset"));
             c.layout()->addWidget(pictured);
         },
         {"PlayAsset: empty caption"}},
        {"value cut off",
         [](QMainWindow&, QWidget& c) {
             auto* box = new QLineEdit(QStringLiteral("1245184.00 MB"), &c);
             box->setObjectName(QStringLiteral("TotalMB"));
             box->setReadOnly(true);
             // A read-only box also counts as a caption: a value wider than its 28 pixels must be
             // reported.
             box->setFixedWidth(28);
             c.layout()->addWidget(box);
         },
         {"TotalMB: shows \"1245184.00 MB\" cut off"}},
        {"menu item without caption",
         [](QMainWindow& w, QWidget&) {
             QMenu* help = w.menuBar()->addMenu(QStringLiteral("Help"));
             help->setObjectName(QStringLiteral("Help"));
             // An action takes its fault name from its object name, the same as a widget.
             help->addAction(QString())->setObjectName(QStringLiteral("AVSScript"));
         },
         {"AVSScript: empty caption"}},
        {"menus out of sight",
         [](QMainWindow& w, QWidget&) {
             // Twelve menus cannot fit in a 300-pixel-wide window. The bar has no object name, so
             // the fault names its class.
             for (int i = 0; i < 12; ++i) {
                 QMenu* menu = w.menuBar()->addMenu(QStringLiteral("Advanced Options"));
                 menu->setObjectName(QStringLiteral("Menu%1").arg(i));
             }
             w.setFixedWidth(300);
         },
         {"(unnamed QMenuBar): menu bar needs its overflow arrow"}},
        {"tabs out of sight",
         [](QMainWindow& w, QWidget& c) {
             // Seven named tabs in 300 pixels push some of them behind the tab bar's scroll
             // arrows.
             auto* tabs = new QTabWidget(&c);
             for (const char* page : {"Encoder Preferences", "Matrix", "AC3 Correction", "GOP Settings",
                                      "Quality", "Custom Quality", "General"}) {
                 tabs->addTab(new QWidget, QString::fromLatin1(page));
             }
             c.layout()->addWidget(tabs);
             w.setFixedWidth(300);
         },
         {"qt_tabwidget_tabbar: tabs hidden behind the scroll arrows"}},
    };
    // Each case gets a fresh window, so a fault from one case cannot show up in another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow window;
        auto* central = new QWidget(&window);
        new QVBoxLayout(central);
        window.setCentralWidget(central);
        c.build(window, *central);
        window.show();
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
        }
        // No control is let off its caption, and ReWriteSSTindex is the only key name the check
        // looks for.
        EXPECT_EQ(CheckWindow(&window, {{}, {"ReWriteSSTindex"}}), c.faults);
    }
}

// Takes one WindowRow for each window that is checked.
class WindowCheck : public WindowCheckTest, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(WindowCheck, ShowsEveryCaptionWholeAndNamed) {
    const WindowRow& row = GetParam();
    std::unique_ptr<QWidget> window = row.open(*this);
    ASSERT_NE(window, nullptr);
    window->show();
    // Layouts settle over a few passes of the event loop.
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
    }
    WindowCheckRules rules = row.rules;
    // Every settings key name counts as a fault, except the ones the row marks as captions it is
    // meant to show, such as GOP's AutoGopSize.
    rules.keyNames = SettingsKeyNames();
    for (const std::string& caption : row.keyCaptions) {
        rules.keyNames.erase(caption);
    }
    // Each fault fails on its own, with the window's name, so one run lists every fault instead of
    // stopping at the first.
    for (const std::string& fault : CheckWindow(window.get(), rules)) {
        ADD_FAILURE() << row.name << ": " << fault;
    }
    window->hide();
}

// gtest builds each test name from a row's name, so names must be unique and made only of letters,
// digits and underscores.
const WindowRow kWindows[] = {
    {"MainForm", [](WindowCheckTest&) { return std::make_unique<ui::MainWindow>(); },
     Allow({"Label1", "VTS_TEXT", "VOB_TEXT", "CELL_TEXT"})},
    {"Encoder", OptionsPage("Encoder"), Allow({})},
    {"Matrix", OptionsPage("Matrix"), Allow({})},
    {"AC3Correction", OptionsPage("AC3Correction"), Allow({})},
    // The automatic GOP size's check box is captioned with its key's name.
    {"GOP", OptionsPage("GOP"), Allow({}), {"AutoGopSize"}},
    {"Quality", OptionsPage("Quality"), Allow({})},
    {"Custom", OptionsPage("Custom"), Allow({})},
    {"Default", OptionsPage("Default"), Allow({"SourceSet", "DestinationSet", "WorkingSet"})},
    {"Avisynth", Loaded<ui::AvisynthDialog>, Allow({})},
    {"Conversion", Loaded<ui::ConversionDialog>, Allow({})},
    {"CustomMatrix",
     [](WindowCheckTest& test) { return std::make_unique<ui::CustomMatrixDialog>(test.marks); },
     Allow({})},
    {"PreviewM2v",
     [](WindowCheckTest& test) {
         // The job is set up before the window is built, so that its size boxes can find the
         // demuxed files.
         test.PreviewJob();
         return std::make_unique<ui::PreviewWindow>();
     },
     Allow({})},
    {"Recovery", [](WindowCheckTest& test) { return std::make_unique<ui::RecoveryDialog>(test.marks); },
     Allow({})},
    {"Wizard",
     [](WindowCheckTest& test) {
         auto wizard = std::make_unique<ui::WizardDialog>(test.marks);
         // The wizard is checked as Open leaves it, the first page a user sees.
         wizard->Open();
         return std::unique_ptr<QWidget>(std::move(wizard));
     },
     Allow({"Label31", "Label41", "Label51", "Label61", "Label71"})},
    {"ScenaristPause", [](WindowCheckTest&) { return std::make_unique<ui::ScenaristPause>(); },
     Allow({})},
    {"EMail", [](WindowCheckTest&) { return std::make_unique<ui::SupportDialog>(); }, Allow({})},
    {"TrovimarScan", [](WindowCheckTest&) { return std::make_unique<locator::ScanWindow>(); },
     Allow({"ScanDir"})},
    {"TrovimarManualEntry",
     [](WindowCheckTest&) { return std::make_unique<locator::ManualEntryDialog>(); }, Allow({})},
};

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowCheck, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowRow>& info) {
                             // Uses the row's name as the test name, so a failing instance names
                             // its window.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velundra::testing
