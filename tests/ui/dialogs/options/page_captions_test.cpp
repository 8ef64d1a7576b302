// The settings pages as the user sees them, offscreen at the default font: each page shows
// its own captions, frames, labels and help items and nothing else (no option's stored
// name, no fallback text), every caption fits its control, and every page's tab is in
// view beside the others.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <string>
#include <vector>

#include "core/language_file.h"
#include "core/language_messages.h"
#include "core/saved_settings.h"
#include "support/language_file.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/main/dialog_captions.h"
#include "ui/main/dialog_language.h"
#include "ui/main/widget_captions.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

// What a control shows as its caption, of every kind a caption array names.
QString CaptionOf(QObject* control) {
    // An action, a menu and a group box each keep their text in their own property; any other
    // control is read through WidgetCaption.
    if (auto* action = qobject_cast<QAction*>(control)) {
        return action->text();
    }
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        return menu->title();
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        return frame->title();
    }
    return ui::WidgetCaption(control);
}

// A page's window caption (on its tab and, in front, on the window) and every caption it
// shows, by control; "" for a control shown without one.
struct PageCaptions {
    // The page name as LoadPage, ShowPage and PageWidget take it.
    const char* page;
    // The text expected on the page's tab and, with the page in front, as the window title.
    const char* caption;
    // Object name to expected caption; an empty string means the control is shown without a
    // caption, and it must still be found.
    std::map<std::string, std::string> controls;
};

const std::vector<PageCaptions>& CaptionPages() {
    // Built once on first use and shared by every test.
    static const std::vector<PageCaptions> pages = {
        {"Encoder",
         "Encoder Preferences",
         {{"Frame1", "Cinema Craft Encoder"},
          {"Frame2", "Video Encoding Method"},
          {"Option1", "CBR"},
          {"Option2", "One Pass VBR"},
          {"Option3", "Multi Pass VBR"},
          {"Option4", "RoBa"},
          {"Label1", "Passes"},
          {"Label2", "Q Factor"},
          {"Frame3", "Video Settings"},
          {"Label3", "Field Order"},
          {"Check1", "DVD Compliant"},
          {"Frame4", "Advanced"},
          {"lvButtons_H1", "GOP Details"},
          {"lvButtons_H2", "Quality Settings"},
          {"Frame6", "Bitrate"},
          {"Label5", "CCE Average Bitrate"},
          {"Label6", "Rejig Compression [%]"},
          {"Frame7", "ECL"},
          {"Label8", "Assets Per ECL File "},
          {"Frame8", "Additional Procoder Settings"},
          {"Label9", "CQ Mode"},
          {"Frame5", "Encoding Preferences"},
          {"Label4", "MinimumThreshold to Process (Frames)"},
          {"Label10", "NB: THIS SHOULD NEVER NOW BE REQUIRED!!"},
          {"Label7", "[This is to ensure that all assets meet the DVD spec]"},
          {"Check2", "Encode Stills (CCE must be default encoder)"},
          {"HelpMenu", "How Do I ...?"},
          {"General", "General"},
          {"Advanced", "Advanced"}}},
        {"Matrix",
         "Matrices",
         {{"Frame1", "Matrix"},
          {"Option1", "Standard"},
          {"Option2", "MPEG Standard"},
          {"Option3", "Smooth (CG etc)"},
          {"Option4", "Very Low Bitrate"},
          {"Option5", "Ultra Low Bitrate"}}},
        {"AC3Correction",
         "AC3 Correction",
         {{"Frame1", "AC3 Correction Threshold"}, {"Label1", "Correction (ms)"}}},
        {"GOP",
         "GOP Settings",
         {{"Frame1", "GOP Details"},
          {"Label1", "M="},
          {"Label2", "N/M="},
          {"Label3", "Sequence Header Every"},
          {"Check1", "Restrict Auto I frame insertion"},
          {"Check2", "Close GOPs"},
          {"Check3", "AutoGopSize"},
          {"Help", "How Do I ...?"}}},
        {"Quality",
         "Quality",
         {{"Frame1", "Quality Setting"},
          {"Label4", "Frame Type"},
          {"Label1", "Scanning Order"},
          {"Label5",
           "IF NOT USING 'AUTO' THEN MAKE SURE THAT PROGRESSIVE FLAG USES ZIGZAG SCANNING ORDER"},
          {"Label2", "Intra DC Prec."},
          {"Label3", "Quantizer (Quality Precision)"},
          {"lvButtons_H1", "Matrices"},
          {"Frame2", "Image Quality (Simple Setting)"},
          {"lvButtons_H3", "Adjust Settings (CCE encoding speed will be reduced) Toggle On/Off"},
          {"Option1", "Natural Picture (Template)"},
          {"Option2", "Computer Graphics (Template)"},
          {"Option3", "Animation (Template)"},
          {"Option4", "Custom Settings"},
          {"Detailed_Settings", "Detailed Settings"},
          {"Help", "How Do I ...?"}}},
        {"Custom",
         "Custom Quality",
         {{"Frame1", "Custom Settings"},
          {"Check1", "Low Pass Filter"},
          {"Check2", "Effect Restricted Verical Filter"},
          {"Check3", "Dithered Quantization"},
          {"Help", "How Do I ...?"}}},
        {"Default",
         "General Menu Settings",
         {{"Frame1", "Default Folders"},
          {"Label10", "Set"},
          {"Label8", "Source Drive or Folder"},
          {"SourceSet", ""},
          {"SourceFolder", "..."},
          {"Label9", "Destination Drive or Folder"},
          {"DestinationSet", ""},
          {"DestinationFolder", "..."},
          {"Label11", "Actual Working Folder Name (Will be emptied)"},
          {"WorkingSet", ""},
          {"Frame2", "Menu Specific"},
          {"Label1", "Menu Threshold (MB)"},
          {"Label2", "Default Language"},
          {"lvButtons_H1", " ReLoad"},
          {"Frame3", "Advanced BOV (For Experienced Users ONLY) "},
          {"Check11", "Enable SST Rewrite"},
          {"Label5", "Set the minimum duration of each sub to be greater than"},
          {"Label6", "1 Sub Duration [frames]"},
          {"Label4", "2 Sub Duration [frames]"},
          {"Label3",
           "Due to Scenarist limitations, it has become apparant that if a scene has multiple "
           "subs then the total duration of 2 adjacent subs must exceed 61frames (NTSC) or 51 "
           "frames (PAL). Set your desired minimum duration for 2 adjacent subs. To ensure that "
           "the subs don't go out of alignment some will be dropped!!"},
          {"Label7", "NOT NEEDED FOR MUXMAN"},
          {"HelpMenu", "How Do I ...?"},
          {"SetPaths", "Set Default Paths"},
          {"Menu", "MenuSetting"},
          {"BOV", "BOV"}}},
    };
    return pages;
}

// A control that shows a caption, what it shows, and the width its caption has to fit in
// (-1: none to check, for menus and their items).
struct Shown {
    QObject* control;
    QString caption;
    // Pixels the caption may use: the control's width less what its indicator or edge takes, or -1
    // to skip the width check.
    int room;
};

int Advance(const QWidget* widget, const QString& text) {
    // Width in pixels of the text in the widget's own font, the one it is drawn in.
    return widget->fontMetrics().horizontalAdvance(text);
}

// Every control of the page that shows a caption, visible ones only.
std::vector<Shown> CaptionedControls(QWidget* page) {
    std::vector<Shown> shown;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // A menu shows its title on the bar while the menu itself is closed.
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            // Menus are taken before the visibility test, so a closed menu's title is still
            // collected.
            shown.push_back({menu, menu->title(), -1});
            continue;
        }
        // isVisibleTo asks about the page, not the screen, so a control hidden within the page is
        // skipped and visible ones count even if the page is behind another.
        if (!widget->isVisibleTo(page)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label's room is its contents rectangle, its width less frame and margins.
            shown.push_back({label, label->text(), label->contentsRect().width()});
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // A check box's text starts after the style's indicator and the spacing beside it, so
            // both come off the width.
            const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                                  check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            shown.push_back({check, check->text(), check->width() - indicator});
        } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
            // The same for an option button, using the style's round indicator and its spacing.
            const int indicator =
                option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option) +
                option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
            shown.push_back({option, option->text(), option->width() - indicator});
        } else if (auto* button = qobject_cast<ui::lvButtons_H*>(widget)) {
            // The button's face takes a few pixels of its edge.
            shown.push_back({button, button->Caption(), button->width() - 8});
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            // A frame's title may use the frame's whole width.
            shown.push_back({frame, frame->title(), frame->width()});
        }
    }
    // Only named actions are taken, and those opening a submenu are left out.
    for (QAction* action : page->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty() && action->menu() == nullptr) {
            shown.push_back({action, action->text(), -1});
        }
    }
    return shown;
}

bool IsSettingsKey(const QString& caption) {
    // Compares with each saved setting's value name, converted from UTF-8; true at the first
    // match, false if none matches.
    for (const SavedSetting& setting : SavedSettingsTable()) {
        if (caption == QString::fromUtf8(setting.valueName.data(), setting.valueName.size())) {
            return true;
        }
    }
    return false;
}

class PageCaptionsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        // Every page in the table is loaded before any test looks at it.
        for (const PageCaptions& page : CaptionPages()) {
            dialog.LoadPage(page.page);
        }
    }
    void TearDown() override {
        dialog.hide();
        WindowTest::TearDown();
    }
    // The page in front, laid out.
    QWidget* Front(const char* page) {
        // After ShowPage, posted and pending events are run so layout has sized the controls
        // before any width is measured.
        dialog.ShowPage(page);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return dialog.PageWidget(page);
    }

    QApplication& app{TestApplication()};
    ui::OptionsDialog dialog;
};

TEST_F(PageCaptionsTest, EachPageShowsItsOwnCaptionsAndNothingElse) {
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (const PageCaptions& page : CaptionPages()) {
        SCOPED_TRACE(page.page);
        QWidget* widget = Front(page.page);
        // The tab and, with the page in front, the window title both show the page caption.
        EXPECT_EQ(tabs->tabText(tabs->indexOf(widget)).toStdString(), page.caption);
        EXPECT_EQ(dialog.windowTitle().toStdString(), page.caption);

        std::map<std::string, std::string> found;
        for (const Shown& shown : CaptionedControls(widget)) {
            const std::string name = shown.control->objectName().toStdString();
            const std::string caption = shown.caption.toStdString();
            const auto expected = page.controls.find(name);
            // A caption the table does not list fails the test, but the loop goes on so every
            // stray caption is reported.
            if (expected == page.controls.end()) {
                ADD_FAILURE() << "a caption the page does not give: " << name << " \"" << caption << "\"";
                continue;
            }
            found[name] = caption;
            // A stored option's name or the control's own name on screen is a caption that
            // was never set, unless that is the page's own text ("AutoGopSize", "BOV").
            if (shown.caption == shown.control->objectName() || IsSettingsKey(shown.caption)) {
                EXPECT_EQ(caption, expected->second) << name << " shows a name, not a caption";
            }
        }
        // Equality both ways: a listed control that is hidden or shows no text is missing from
        // found and fails here, "" entries included.
        EXPECT_EQ(found, page.controls);
    }
}

TEST_F(PageCaptionsTest, EveryCaptionFitsItsControlAndEveryTabIsInView) {
    for (const PageCaptions& page : CaptionPages()) {
        SCOPED_TRACE(page.page);
        QWidget* widget = Front(page.page);
        for (const Shown& shown : CaptionedControls(widget)) {
            // Menus and actions carry -1 and have no width to fit.
            if (shown.room < 0) {
                continue;
            }
            const std::string name = shown.control->objectName().toStdString();
            auto* label = qobject_cast<QLabel*>(shown.control);
            if (label != nullptr && label->wordWrap()) {
                // A long note wraps: every word fits across and every line fits down.
                for (const QString& word : shown.caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    EXPECT_LE(Advance(label, word), shown.room) << name << " " << word.toStdString();
                }
                // The rectangle is 100000 pixels tall so height is no limit and boundingRect gives
                // the whole wrapped height to compare with the label's.
                const QRect needed = label->fontMetrics().boundingRect(
                    QRect(0, 0, shown.room, 100000), Qt::TextWordWrap, shown.caption);
                EXPECT_LE(needed.height(), label->contentsRect().height()) << name;
                continue;
            }
            // Any other caption is one line whose advance must fit its room.
            EXPECT_LE(Advance(qobject_cast<QWidget*>(shown.control), shown.caption), shown.room)
                << name << " \"" << shown.caption.toStdString() << "\"";
        }
    }
    auto* bar = dialog.findChild<QTabWidget*>()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        // QRect::right is left + width - 1, so width - 1 is the bar's last pixel column; a tab
        // past it is out of view.
        EXPECT_LE(tab.right(), bar->width() - 1) << bar->tabText(i).toStdString();
        // A tab narrower than its text could not show all of it.
        EXPECT_GE(tab.width(), Advance(bar, bar->tabText(i))) << bar->tabText(i).toStdString();
    }
}

// A language file in use: every entry of a page's caption array reaches the control its
// table names, the page itself showing entry 0 on its tab and, in front, on the window.
TEST_F(PageCaptionsTest, EveryEntryOfAPagesCaptionArrayReachesItsControl) {
    // Fills the caption tables from the numbered language file; every entry read below must begin
    // with 'L', which sets it apart from the built-in captions.
    FillLanguageTables(SplitLanguageLines(NumberedLanguageFile(kLanguageFileLines)));
    // The flag is set and the watcher installed before the dialog is shown, and both stay in place
    // until the end of the test.
    velundra::Run().AlternateGUI = true;
    ui::DialogLanguageWatcher watcher;
    app.installEventFilter(&watcher);
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>();
    for (const PageCaptions& page : CaptionPages()) {
        SCOPED_TRACE(page.page);
        QWidget* widget = dialog.PageWidget(page.page);
        // Starts value-initialized and is set to the caption window whose name equals the page
        // name.
        CaptionWindow which{};
        for (int i = 0; i < kCaptionWindowCount; ++i) {
            if (CaptionWindowName(static_cast<CaptionWindow>(i)) == page.page) {
                which = static_cast<CaptionWindow>(i);
            }
        }
        for (const ui::DialogCaptionRow& row : ui::DialogCaptionRows(which)) {
            // A row may take its entry from another window's array through from; otherwise the
            // page's own array is used.
            const std::string line = LanguageCaptions.Entry(row.from.value_or(which), row.entry);
            // rfind from position 0 can only match at the start, so this checks that the entry
            // begins with 'L'.
            ASSERT_EQ(line.rfind('L', 0), 0u) << row.control;
            // A row without a control is the page's own caption, shown on its tab.
            if (row.control.empty()) {
                EXPECT_EQ(tabs->tabText(tabs->indexOf(widget)).toStdString(), line);
                continue;
            }
            // FindControl looks the row's control name up within the page.
            QObject* control = ui::FindControl(widget, QString::fromUtf8(row.control.data(), row.control.size()));
            ASSERT_NE(control, nullptr) << row.control;
            EXPECT_EQ(CaptionOf(control).toStdString(), line) << row.control;
        }
        dialog.ShowPage(page.page);
        // With the page in front, the window title equals its tab text.
        EXPECT_EQ(dialog.windowTitle(), tabs->tabText(tabs->currentIndex()));
    }
    // The filter, the flag and the four tables are put back so later tests see the default
    // captions.
    app.removeEventFilter(&watcher);
    velundra::Run().AlternateGUI = false;
    LanguageCaptions = {};
    WizardTexts = {};
    StatusTexts = {};
    LanguageMessages = {};
}

}  // namespace
}  // namespace velundra::testing
