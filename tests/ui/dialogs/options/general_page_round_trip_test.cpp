// The general settings page's menu threshold and menu language in the real windows: the
// reload button rebuilds the source tree with what the page shows now, before the page is
// closed, and the wizard's choices land on the page, so that closing the page stores them
// rather than the positions it showed before.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "core/currency.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "platform/drives.h"
#include "reader/source_tree_disc.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/wizard/wizard_flow.h"
#include "ui/dialogs/wizard/wizard_test_support.h"
#include "ui/main/main_window.h"

namespace velundra::testing {
namespace {

using platform::ViewText;

// The main window as the engine's view, the options window behind its two texts, and
// besides the wizard's drives an optical drive holding a disc made by hand: VIDEO_TS in
// English, VTS_01's menus (2 MB) in English and French, VTS_02's in English and Italian.
class GeneralPageRoundTrip : public WizardTest {
protected:
    GeneralPageRoundTrip() {
        drives.push_back({handMade.string(), (dir / "disc.iso").string(), "udf",
                          platform::DriveType::Optical});
    }
    void SetUp() override {
        WizardTest::SetUp();
        for (ViewText text : {ViewText::SettingsThreshold, ViewText::SettingsMenuLanguage}) {
            window.AttachSettingsList(text, options.SettingsList(text));
        }
        HandMadeDisc disc(handMade / "VIDEO_TS");
        disc.Ifo("VIDEO_TS.IFO", {"en"});
        disc.Vob("VIDEO_TS.VOB", 5000);
        disc.TitleSet(1, {"en", "fr"}, 2097152);
        disc.TitleSet(2, {"en", "it"}, 5000);
    }
    QComboBox* List(const char* name) {
        auto* box = options.PageWidget("Default")->findChild<QComboBox*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    // The user picks an item of one of the page's lists.
    void Choose(const char* list, const char* item) {
        QComboBox* box = List(list);
        const int index = box->findText(QString::fromLatin1(item));
        ASSERT_GE(index, 0) << item;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    std::filesystem::path handMade{dir / "handmade"};
    QApplication& app{TestApplication()};  // before the windows
    ui::MainWindow window;
    ui::OptionsDialog options;
};

TEST_F(GeneralPageRoundTrip, ReloadTakesTheThresholdAndLanguageThePageShowsNow) {
    options.LoadPage("Default");  // no saved options: "100" and "English"
    platform::View().SetDriveText(platform::DriveListId::Source, platform::DriveName(handMade.string()));
    ASSERT_EQ(platform::View().SelectedDrive(platform::DriveListId::Source),
              platform::DriveName(handMade.string()));
    struct Case {
        const char* threshold;
        const char* language;
        std::int64_t bytes;
        bool vts1Chosen;  // its 2 MB of menus are within the threshold
        const char* checkedLanguage;
        const char* uncheckedLanguage;
    } cases[] = {
        {"0", "French", 0, false, "FrenchLang2", "EnglishLang2"},
        {"10", "Italian", 10240000, true, "ItalianLang3", "FrenchLang2"},
        {"1000", "ALL", 1024000000, true, "ALLLang2", "EnglishLang3"},
    };
    options.ShowPage("Default");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threshold) + " " + c.language);
        Choose("Combo1", c.threshold);
        Choose("Combo2", c.language);
        auto* reload = options.PageWidget("Default")->findChild<ui::lvButtons_H*>(QStringLiteral("lvButtons_H1"));
        ASSERT_NE(reload, nullptr);
        QTest::mousePress(reload, Qt::LeftButton, {}, reload->rect().center());
        EXPECT_EQ(Options().Default_Threshold, Currency::FromInteger(c.bytes));
        platform::TreeView& tree = platform::View().SourceTree();
        EXPECT_EQ(tree.Checked("chk2"), c.vts1Chosen);
        EXPECT_TRUE(tree.Checked(c.checkedLanguage));
        EXPECT_FALSE(tree.Checked(c.uncheckedLanguage));
        // Nothing was stored: the page is still open.
        EXPECT_EQ(Options().Default_Threshold_index, 10);
        EXPECT_EQ(Options().Default_Language_Index, 28);
    }
    options.close();
    EXPECT_EQ(Options().Default_Threshold_index, 100);
    EXPECT_EQ(Options().Default_Language_Index, 0);
}

TEST_F(GeneralPageRoundTrip, TheWizardsChoicesAreWhatClosingThePageStores) {
    SaveDword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings", 2);
    Options().Default_Language_Index = 0;   // "ALL"
    Options().Default_Threshold_index = 50;  // "500"
    options.LoadPage("Default");
    ASSERT_EQ(List("Combo2")->currentText(), "ALL");
    ASSERT_EQ(List("Combo1")->currentText(), "500");

    ui::WizardFlow wizard;
    wizard.Open();
    wizard.Next();  // the output folder
    wizard.Next();  // the languages, "English" committed
    EXPECT_EQ(List("Combo2")->currentText(), "English");
    wizard.Select(5);
    const std::string language = wizard.Summary().language;
    EXPECT_EQ(List("Combo2")->currentIndex(), 5);
    EXPECT_EQ(List("Combo2")->currentText().toStdString(), language);
    wizard.Next();  // the sizes, "100" committed
    wizard.Select(3);
    EXPECT_EQ(List("Combo1")->currentText(), "30");
    // The tree the wizard reloaded used the size it chose.
    EXPECT_EQ(Options().Default_Threshold, Currency::FromInteger(30 * 1024000));

    options.ShowPage("Default");
    options.close();
    EXPECT_EQ(Options().Default_Language_Index, 5);
    EXPECT_EQ(Options().Default_Threshold_index, 3);
}

}  // namespace
}  // namespace velundra::testing
