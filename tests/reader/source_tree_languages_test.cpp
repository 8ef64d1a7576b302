#include "reader/source_tree_languages.h"

#include <gtest/gtest.h>

#include "reader/source_tree.h"
#include "reader/source_tree_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::HandMadeDisc;
using testing::Keys;
using ViewText = platform::ViewText;

class MenuLanguages : public testing::SourceTreeTest {
protected:
    HandMadeDisc Disc() { return HandMadeDisc(dir / "VIDEO_TS"); }
    void Load(const HandMadeDisc& disc) { ReLoadMenus(disc.path()); }
};

TEST_F(MenuLanguages, OneUnitIsCheckedAloneWithoutAnAllNode) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {});
    disc.TitleSet(1, {"en"}, 5000);
    view.texts[ViewText::SettingsMenuLanguage] = "French";
    Load(disc);
    EXPECT_EQ(ChildKeys("chk2"), Keys{"EnglishLang2"});
    EXPECT_TRUE(Tree().Checked("EnglishLang2"));
}

// VIDEO_TS with English; VTS_01 with English and French; VTS_02 with English and Italian.
TEST_F(MenuLanguages, TheGeneralSettingsOrTheResumedRunChooseTheLanguage) {
    struct Case {
        const char* chosen;
        bool recover;
        const char* recoveryLanguage;
        Keys checkedLanguages;
    } cases[] = {
        {"French", false, "", {"EnglishLang1", "FrenchLang2"}},  // VTS_02 keeps none
        {"German", false, "", {"EnglishLang1", "ALLLang2", "ALLLang3"}},
        {"English", false, "", {"EnglishLang1", "EnglishLang2", "EnglishLang3"}},
        {"ALL", false, "", {"EnglishLang1", "ALLLang2", "ALLLang3"}},
        {"French", true, "ALL", {"EnglishLang1", "ALLLang2", "ALLLang3"}},
        {"French", true, "Italian", {"EnglishLang1", "ALLLang2", "ItalianLang3"}},
    };
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {"en"});
    disc.Vob("VIDEO_TS.VOB", 5000);
    disc.TitleSet(1, {"en", "fr"}, 5000);
    disc.TitleSet(2, {"en", "it"}, 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " " + c.recoveryLanguage);
        view.texts[ViewText::SettingsMenuLanguage] = c.chosen;
        velundra::Run().Recover = c.recover;
        velundra::Run().RecoveryLanguage = c.recoveryLanguage;
        Load(disc);
        EXPECT_EQ(ChildKeys("chk2"), (Keys{"ALLLang2", "EnglishLang2", "FrenchLang2"}));
        Keys checked;
        for (const std::string& key : CheckedKeys()) {
            if (!key.starts_with("chk")) {
                checked.push_back(key);
            }
        }
        EXPECT_EQ(checked, c.checkedLanguages);
    }
}

// Discs carry codes in either case; the reader of the IFOs names them the same way.
TEST_F(MenuLanguages, CodesAreLookedUpWhateverTheirCase) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {});
    disc.TitleSet(1, {"EN", "Fr"}, 5000);
    Load(disc);
    EXPECT_EQ(ChildKeys("chk2"), (Keys{"ALLLang2", "EnglishLang2", "FrenchLang2"}));
    EXPECT_EQ(DvdTables().LangCodeToLangNameAnyCase("Fr"), Tree().Text("FrenchLang2"));
}

// The same code twice, or codes the table does not know (they all name its default,
// English), used to end the program with a duplicate key.
TEST_F(MenuLanguages, UnitsOfTheSameLanguageGetKeysOfTheirOwn) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {});
    disc.TitleSet(1, {"en", "en", "zz", "fr", "fr"}, 5000);
    disc.TitleSet(2, {"en", "qq"}, 5000);
    view.texts[ViewText::SettingsMenuLanguage] = "English";
    Load(disc);
    EXPECT_TRUE(view.errors.empty());
    Keys keys = ChildKeys("chk2");
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0], "ALLLang2");
    EXPECT_EQ(keys[1], "EnglishLang2");
    EXPECT_EQ(keys[4], "FrenchLang2");
    for (std::size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(Tree().Text(keys[i]), "English");
        EXPECT_TRUE(Tree().Checked(keys[i]));
    }
    EXPECT_EQ(Tree().Text(keys[5]), "French");
    EXPECT_EQ(ChildKeys("chk3").size(), 3u);
}

TEST_F(MenuLanguages, AnIfoWithoutMenusAddsNoLanguages) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {});
    disc.TitleSet(1, {}, 5000);  // start sector 0
    Load(disc);
    EXPECT_EQ(ChildKeys("chk2"), Keys{});
    EXPECT_TRUE(view.errors.empty());
}

// A damaged IFO once ended the program with an error that did not name it: its title set
// now lists no languages, the file is named, and the job's checks refuse the disc by it.
TEST_F(MenuLanguages, ACountBeyondTheFileListsNoLanguagesAndNamesTheFile) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {});
    disc.Ifo("VTS_01_0.IFO", {"en", "fr"}, 3);
    disc.Vob("VTS_01_0.VOB", 5000);
    Load(disc);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(ChildKeys("chk2"), Keys{});
    ASSERT_FALSE(view.logLines.empty());
    EXPECT_NE(view.logLines.back().find("VTS_01_0.IFO is damaged or cut short"), std::string::npos)
        << view.logLines.back();
}

TEST_F(MenuLanguages, AMissingMenuVobAddsNoLanguagesAndAMissingIfoNothing) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {"en", "fr"});
    Tree().Add("", "chk", disc.path());
    Tree().Add("chk", "chk1", "VIDEO_TS.VOB - N/A");
    GetIfoLanguages(disc.path() + "/VIDEO_TS.IFO", 1, 0);
    GetIfoLanguages(disc.path() + "/VTS_07_0.IFO", 1, 0);
    EXPECT_EQ(ChildKeys("chk1"), Keys{});
}

// Discs mounted without their name extensions show lower-case names; the video manager's
// table must still be read from its own place.
TEST_F(MenuLanguages, ALowerCaseVideoManagerIfoIsStillTheVideoManagers) {
    HandMadeDisc disc = Disc();
    disc.Ifo("video_ts.ifo", {"fr"});
    disc.Vob("video_ts.VOB", 5000);
    Tree().Add("", "chk", disc.path());
    Tree().Add("chk", "chk1", "video_ts.VOB - 0MB");
    GetIfoLanguages(disc.path() + "/video_ts.ifo", 1, 0);
    EXPECT_EQ(ChildKeys("chk1"), Keys{"FrenchLang1"});
}

// An automation script names the language per IFO: VIDEO_TS ALL, VTS_01 FRENCH, VTS_02
// GERMAN, VTS_04 ALL; VTS_03 is not named.
TEST_F(MenuLanguages, AnAutomationScriptChoosesPerIfo) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {"en", "fr", "de"});
    disc.Vob("VIDEO_TS.VOB", 5000);
    disc.TitleSet(1, {"en", "fr"}, 5000);
    disc.TitleSet(2, {"en", "fr"}, 5000);
    disc.TitleSet(3, {"en"}, 5000);
    disc.TitleSet(4, {}, 5000);
    velundra::Run().FrontEndFromINI = true;
    view.texts[ViewText::SettingsMenuLanguage] = "French";  // not asked
    IfoLanguageNames = {
        {{"VIDEOTS", "01", "02", "04", ""}, {"ALL", "FRENCH", "GERMAN", "ALL", ""}}};
    Load(disc);

    EXPECT_EQ(ChildKeys("chk1"), Keys{"ALLLang1"});
    EXPECT_TRUE(Tree().Checked("ALLLang1"));
    EXPECT_EQ(ChildKeys("chk2"), (Keys{"ALLLang2", "EnglishLang2", "FrenchLang2"}));
    EXPECT_EQ(ChildKeys("chk3"), (Keys{"ALLLang3", "EnglishLang3", "FrenchLang3"}));
    EXPECT_EQ(CheckedKeys(),
              (Keys{"chk", "chk1", "ALLLang1", "chk2", "FrenchLang2", "chk3", "ALLLang3", "chk5"}));
    EXPECT_EQ(Marks("chk1"), "CE");
    EXPECT_EQ(Marks("chk4"), "--");
    EXPECT_EQ(ChildKeys("chk4"), Keys{});
    // An IFO without language units has no ALL node to fall back on; that is no error.
    EXPECT_EQ(Marks("chk5"), "CE");
    EXPECT_EQ(ChildKeys("chk5"), Keys{});
    EXPECT_TRUE(view.errors.empty());
}

// Marks the program sets itself must not look like the user's clicks.
TEST_F(MenuLanguages, LoadingTheTreeRaisesNoCheckEvent) {
    HandMadeDisc disc = Disc();
    disc.Ifo("VIDEO_TS.IFO", {"en"});
    disc.Vob("VIDEO_TS.VOB", 5000);
    disc.TitleSet(1, {"en", "fr"}, 5000);
    int events = 0;
    Tree().onNodeCheck = [&](const std::string&) { ++events; };
    view.texts[ViewText::SettingsMenuLanguage] = "French";
    Options().AutoSelectVTS = 1;
    Load(disc);
    EXPECT_FALSE(CheckedKeys().empty());
    EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace velundra
