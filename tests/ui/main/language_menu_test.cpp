// The language menu and the application of a language file, without widgets: which files
// the menu offers under which item, what a file changes (and what a bad one leaves alone),
// and the language item's click.
#include "ui/main/language_menu.h"

#include <gtest/gtest.h>

#include "core/language_file.h"
#include "core/language_messages.h"
#include "support/language_file.h"
#include "ui/main/main_captions.h"
#include "ui/main/menu_bar.h"
#include "window_test_support.h"

namespace velundra::testing {
namespace {

using ui::Indexed;

class LanguageMenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    void TearDown() override {
        // A language file fills these global tables; clearing them gives later tests English texts
        // again.
        LanguageCaptions = {};
        WizardTexts = {};
        StatusTexts = {};
        LanguageMessages = {};
        WindowTest::TearDown();
    }
    // The captions and enabled states of the eight language items.
    std::vector<std::string> Items() const {
        // Each entry is the item's caption with "+" for enabled or "-" for disabled, such as
        // "French-".
        std::vector<std::string> items;
        for (int i = 0; i < ui::kLanguageItemCount; ++i) {
            const std::string item = Indexed("GUIs", i);
            items.push_back(marks.Caption(item) + (marks.Enabled(item) ? "+" : "-"));
        }
        return items;
    }
    // Every caption the main window's rows feed, as the marks hold them.
    std::vector<std::string> MenuCaptions() const {
        std::vector<std::string> captions;
        // Rows whose control marks lacks are skipped.
        for (const ui::MainCaptionRow& row : ui::MainCaptionRows()) {
            if (marks.Has(row.control)) {
                captions.push_back(marks.Caption(row.control));
            }
        }
        return captions;
    }
};

TEST_F(LanguageMenuTest, FilesEnableTheirItemsAndNameTheFreeOnes) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> items;
    } cases[] = {
        {"none",
         {},
         {"English+", "French-", "German-", "Italian-", "Dutch-", "Spanish-", "Other1-",
          "Other2-"}},
        {"names compare without case",
         {"french.lang", "GERMAN.lang", "English.lang"},
         {"English+", "French+", "German+", "Italian-", "Dutch-", "Spanish-", "Other1-",
          "Other2-"}},
        {"two free items, in the order found",
         {"Polish.lang", "Czech.lang", "Greek.lang", "Dutch.lang"},
         {"English+", "French-", "German-", "Italian-", "Dutch+", "Spanish-", "Polish+",
          "Czech+"}},
        {"the extension is matched with case",
         {"French.LANG"},
         {"English+", "French-", "German-", "Italian-", "Dutch-", "Spanish-", "French.LANG+",
          "Other2-"}},
        {"the same other language twice takes both",
         {"Polish.lang", "polish.lang"},
         {"English+", "French-", "German-", "Italian-", "Dutch-", "Spanish-", "Polish+",
          "polish+"}},
    };
    // Built-in names match without case and English is enabled with no file; other names fill
    // Other1 and Other2 in the order found and any beyond those two are dropped, as Greek is; a
    // name whose extension is not exactly ".lang" keeps its whole file name as caption.
    for (const auto& c : cases) {
        // Fresh marks per case, so nothing enabled by the previous case carries over.
        marks = ui::MenuMarks();
        ui::OfferLanguages(marks, c.files);
        EXPECT_EQ(Items(), c.items) << c.what;
    }
}

TEST_F(LanguageMenuTest, OnlyTheProgramFolderItselfIsSearched) {
    Touch("Italian.lang");
    Touch("langs/Spanish.lang");
    Touch("Readme.txt");
    // Neither subfolders nor files without ".lang" are found.
    EXPECT_EQ(ui::FoundLanguageFiles(home().string()), std::vector<std::string>{"Italian.lang"});
    ui::LoadLanguageMenu(marks);
    // Italian is item 3; Spanish, only in a subfolder, leaves item 5 off.
    EXPECT_TRUE(marks.Enabled("GUIs3"));
    EXPECT_FALSE(marks.Enabled("GUIs5"));
}

TEST_F(LanguageMenuTest, AFileFeedsEveryMenuCaptionFromItsLine) {
    Touch("French.lang", NumberedLanguageFile(407));
    // ApplyLanguage returns false when the file was applied and true when it changed nothing.
    EXPECT_FALSE(ui::ApplyLanguage(marks, "French.lang"));
    EXPECT_TRUE(velundra::Run().AlternateGUI);
    for (const ui::MainCaptionRow& row : ui::MainCaptionRows()) {
        if (marks.Has(row.control)) {
            // Each row's caption is the file's line at row.line followed by the row's suffix.
            EXPECT_EQ(marks.Caption(row.control),
                      NumberedLine(static_cast<std::size_t>(row.line)) + std::string(row.suffix))
                << row.control;
        }
    }
    // Spot checks: a caption with a fixed suffix, a message table entry, the message looked up by
    // id and the wizard's recovery caption.
    EXPECT_EQ(marks.Caption("Increase35"), "L90 35%");
    EXPECT_EQ(marks.Caption("HCMatrixMenu"), "L241");
    EXPECT_EQ(LanguageMessages[61], "L397");
    EXPECT_EQ(MessageText(msg::kFolderNotEmpty), "L369");
    EXPECT_EQ(WizardTexts.RecoveryCaption, "L331");
    // Not fed by the file: they stay English.
    EXPECT_EQ(marks.Caption("EncoderMenu"), "Encoder");
    EXPECT_EQ(marks.Caption("GUIs1"), "French");
    EXPECT_EQ(marks.Caption("matricies3"), "QLB");
    EXPECT_EQ(marks.Caption("Option2"), "My Documents");
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(LanguageMenuTest, ABadOrMissingFileChangesNothing) {
    // Short.lang has one line too few to be applied and Unix.lang has 600 lines ending in "\n";
    // both are refused with a box, while a missing file is refused silently.
    Touch("Short.lang", NumberedLanguageFile(406));
    Touch("Unix.lang", NumberedLanguageFile(600, "\n"));
    // Snapshot of the English captions, taken before any file is applied.
    const std::vector<std::string> english = MenuCaptions();
    const struct {
        const char* file;
        bool told;
    } cases[] = {{"Short.lang", true}, {"Unix.lang", true}, {"Missing.lang", false}};
    for (const auto& c : cases) {
        view.messages.clear();
        // True here means the file was not applied.
        EXPECT_TRUE(ui::ApplyLanguage(marks, c.file)) << c.file;
        EXPECT_EQ(view.MessageTexts(),
                  c.told ? std::vector<std::string>{"There is an error in the Language File"}
                         : std::vector<std::string>{})
            << c.file;
        if (c.told) {
            EXPECT_EQ(view.messages.back().request.title, "Velundra");
        }
        EXPECT_FALSE(velundra::Run().AlternateGUI) << c.file;
        EXPECT_EQ(MenuCaptions(), english) << c.file;
        EXPECT_EQ(LanguageMessages[0], "") << c.file;
    }
}

TEST_F(LanguageMenuTest, ABadFileLeavesTheLanguageInForce) {
    Touch("German.lang", NumberedLanguageFile(407));
    Touch("Dutch.lang", NumberedLanguageFile(12));
    ui::LoadLanguageMenu(marks);
    // Item 2 applies German; item 4's short file fails, so German stays in force with its check
    // mark and captions.
    ui::GUIs_Click(marks, 2);
    ui::GUIs_Click(marks, 4);
    EXPECT_EQ(Options().GUI, 2);
    EXPECT_TRUE(marks.Checked("GUIs2"));
    EXPECT_FALSE(marks.Checked("GUIs4"));
    EXPECT_EQ(marks.Caption("AudioMenu"), "L34");
    // English has no file: choosing it leaves the language in force.
    ui::GUIs_Click(marks, 0);
    EXPECT_EQ(Options().GUI, 2);
    EXPECT_FALSE(marks.Checked("GUIs0"));
    // A file deleted after the start: nothing changes, nothing is said.
    std::filesystem::remove(home() / "German.lang");
    view.messages.clear();
    // The file is gone, so nothing is applied, yet item 2 keeps its check and no box appears.
    ui::GUIs_Click(marks, 2);
    EXPECT_TRUE(marks.Checked("GUIs2"));
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(LanguageMenuTest, TheSavedLanguageIsTheItemAtItsIndexThisTime) {
    Touch("Polish.lang", NumberedLanguageFile(407));
    ui::LoadLanguageMenu(marks);
    // GUI stores an item index, not a language name, so whatever file holds item 6 this time is
    // applied.
    Options().GUI = 6;  // Other1, which Polish has taken this time
    ui::ApplySavedLanguage(marks);
    EXPECT_TRUE(velundra::Run().AlternateGUI);
    EXPECT_EQ(marks.Caption("WizardMenu"), "L4");
}

TEST_F(LanguageMenuTest, EnglishFileIsAppliedLikeAnyOther) {
    std::string text = NumberedLanguageFile(407);
    Touch("English.lang", text);
    // With English.lang present, item 0 applies it and records index 0.
    ui::GUIs_Click(marks, 0);
    EXPECT_TRUE(velundra::Run().AlternateGUI);
    EXPECT_EQ(marks.Caption("WizardMenu"), "L4");
    EXPECT_TRUE(marks.Checked("GUIs0"));
    EXPECT_EQ(Options().GUI, 0);
}

}  // namespace
}  // namespace velundra::testing
