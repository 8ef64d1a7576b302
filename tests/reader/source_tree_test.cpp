/*
 * Drives ReLoadMenus and its helpers against hand-made VIDEO_TS folders and fake mounted discs,
 * then reads the outcome back from the fake view's tree and texts. The keys are chk for the
 * folder, chkN for each menu VOB, and language nodes named after the language plus N. Each test
 * checks one rule of the loader: node order, size texts, which menus the threshold, options and
 * recovery preselect, how the disc name and output folder are proposed, and which drive an empty
 * folder argument reads. Looping tests rebuild the disc in one folder and reload, relying on each
 * reload replacing the previous tree.
 */
#include "reader/source_tree.h"

#include <gtest/gtest.h>

#include <map>

#include "reader/source_tree_fixture.h"
#include "support/iso_image.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::HandMadeDisc;
using testing::Keys;
using ViewText = platform::ViewText;

// Adds one disc layout shared by several tests to the common fixture.
class SourceTree : public testing::SourceTreeTest {
protected:
    // VIDEO_TS with one menu language, VTS_01 with two, VTS_02 without its menu VOB.
    HandMadeDisc MakeMovie(const fs::path& folder) {
        HandMadeDisc disc(folder);
        disc.Ifo("VIDEO_TS.IFO", {"en"});
        // 524288 bytes is half of 1,048,576 and shows as 0.5MB; 13107200 bytes shows as 12.5MB.
        disc.Vob("VIDEO_TS.VOB", 524288);
        disc.TitleSet(1, {"en", "fr"}, 13107200);
        // No VOB is written for VTS_02, so its entry reads N/A and it gets no language nodes.
        disc.Ifo("VTS_02_0.IFO", {"de"});
        return disc;
    }
};

TEST_F(SourceTree, ListsTheMenuVobsWithTheirLanguagesBelowTheFolder) {
    HandMadeDisc disc = MakeMovie(dir / "DISCS" / "MOVIE" / "VIDEO_TS");
    ReLoadMenus(disc.path());

    // VTS_01 is chk2, so its language keys end in 2; an ALL node appears only under the VOB with
    // more than one unit, not under chk1 with its single English unit.
    EXPECT_EQ(platform::TreeOrder(Tree()), (Keys{"chk", "chk1", "EnglishLang1", "chk2", "ALLLang2",
                                                 "EnglishLang2", "FrenchLang2", "chk3"}));
    EXPECT_EQ(Tree().Text("chk"), disc.path());
    EXPECT_EQ(Tree().Text("chk1"), "VIDEO_TS.VOB - 0.5MB");
    EXPECT_EQ(Tree().Text("chk2"), "VTS_01_0.VOB - 12.5MB");
    EXPECT_EQ(Tree().Text("chk3"), "VTS_02_0.VOB - N/A");
    EXPECT_EQ(Tree().Text("ALLLang2"), "ALL");
    EXPECT_EQ(Tree().Text("FrenchLang2"), "French");
    EXPECT_EQ(platform::FullPath(Tree(), "chk2"), disc.path() + "/VTS_01_0.VOB - 12.5MB");
    EXPECT_EQ(view.Text(ViewText::SourceFolder), disc.path());
    ASSERT_EQ(SourceTreeRoot().Count(), 1);
    EXPECT_EQ(SourceTreeRoot().Item(1).MainFolderKey, "chk");
    EXPECT_EQ(Tree().SelectedKey(), "chk");
    // Only checked to be above zero once a disc has been loaded.
    EXPECT_GT(velundra::Run().RemainingFiles, Currency{});

    // Threshold 0: the root and the VOB that could not be measured are chosen; the menus
    // with content wait for the user, with their single or ALL language preselected.
    EXPECT_EQ(Marks("chk"), "CE");
    EXPECT_EQ(Marks("chk1"), "--");
    EXPECT_EQ(Marks("chk2"), "--");
    EXPECT_EQ(Marks("chk3"), "CE");
    // Language nodes are checked even under an unchecked VOB, so both English and ALL appear here.
    EXPECT_EQ(CheckedKeys(), (Keys{"chk", "EnglishLang1", "ALLLang2", "chk3"}));
}

TEST_F(SourceTree, AReloadStartsAfresh) {
    HandMadeDisc disc = MakeMovie(dir / "DISCS" / "MOVIE" / "VIDEO_TS");
    ReLoadMenus(disc.path());
    // The second load must replace, not add to, the first: the same eight nodes and one root
    // entry.
    ReLoadMenus(disc.path());
    EXPECT_EQ(platform::TreeOrder(Tree()).size(), 8u);
    EXPECT_EQ(SourceTreeRoot().Count(), 1);
}

// Shown sizes count megabytes of 1,048,576 bytes, at most two decimals, halves to even.
TEST_F(SourceTree, EntriesShowTheVobSizeInMegabytes) {
    HandMadeDisc disc(dir / "VIDEO_TS");
    disc.Ifo("VIDEO_TS.IFO", {});
    // 73400/1048576 is about 0.070, shown 0.07MB; 131072 is exactly 0.125 and halves to even as
    // 0.12; 393216 is 0.375 and halves to 0.38; 1 byte shows 0MB while 0 bytes shows N/A, like a
    // missing file.
    const std::map<int, std::uintmax_t> lengths = {
        {1, 13107200}, {2, 1048576}, {3, 3145728}, {4, 73400},
        {5, 131072},   {6, 393216},  {7, 1},       {8, 0},
    };
    for (const auto& [set, length] : lengths) {
        disc.TitleSet(set, {}, length);
    }
    disc.Ifo("VTS_09_0.IFO", {});  // its VOB is missing

    // The list opens with an empty entry and the folder, then one entry per VOB name, including
    // VIDEO_TS.VOB though no such file was written.
    std::vector<std::string> entries = GetInputFiles(disc.path());
    const std::string f = disc.path() + "/";
    EXPECT_EQ(entries,
              (std::vector<std::string>{
                  "", disc.path(), f + "VIDEO_TS.VOB - N/A", f + "VTS_01_0.VOB - 12.5MB",
                  f + "VTS_02_0.VOB - 1MB", f + "VTS_03_0.VOB - 3MB", f + "VTS_04_0.VOB - 0.07MB",
                  f + "VTS_05_0.VOB - 0.12MB", f + "VTS_06_0.VOB - 0.38MB",
                  f + "VTS_07_0.VOB - 0MB", f + "VTS_08_0.VOB - N/A", f + "VTS_09_0.VOB - N/A"}));
    EXPECT_EQ(view.Text(ViewText::SourceFolder), disc.path());
}

// The threshold counts megabytes of 1,024,000 bytes: a VOB shown as 12.5MB is above 10.
TEST_F(SourceTree, ThresholdPreselectsSmallMenus) {
    // The threshold in bytes is the text times 1,024,000: "10" gives 10240000, so a VOB of exactly
    // that size is chosen and one byte more is not. A nonzero run threshold is taken as bytes
    // instead of the text: "1000" with 13107199 leaves a 13107200-byte VOB one byte over.
    struct Case {
        const char* text;
        std::int32_t runThreshold;
        std::uintmax_t length;
        std::int64_t threshold;  // bytes
        bool chosen;
    } cases[] = {
        {"10", 0, 10240000, 10240000, true},       {"10", 0, 10240001, 10240000, false},
        {"10", 0, 13107200, 10240000, false},      {"13", 0, 13107200, 13312000, true},
        {"0", 13107200, 13107200, 13107200, true}, {"1000", 13107199, 13107200, 13107199, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.length));
        HandMadeDisc disc(dir / "VIDEO_TS");
        disc.Ifo("VIDEO_TS.IFO", {"en"});
        disc.Vob("VIDEO_TS.VOB", c.length);
        view.texts[ViewText::SettingsThreshold] = c.text;
        velundra::Run().Threshold = c.runThreshold;
        ReLoadMenus(disc.path());
        // Default_Threshold holds the threshold in bytes.
        EXPECT_EQ(Options().Default_Threshold, Currency::FromInteger(c.threshold));
        EXPECT_EQ(Marks("chk1"), c.chosen ? "CE" : "--");
        // The single language is checked whether or not its VOB is.
        EXPECT_TRUE(Tree().Checked("EnglishLang1"));
    }
}

TEST_F(SourceTree, AThresholdTextThatIsNoNumberEndsTheProgram) {
    HandMadeDisc disc = MakeMovie(dir / "VIDEO_TS");
    // Words, an empty text, a number with a unit and values out of a finite range all end the run.
    for (const char* text : {"ten", "", "10 MB", "inf", "1e300"}) {
        SCOPED_TRACE(text);
        view.errors.clear();
        view.texts[ViewText::SettingsThreshold] = text;
        EXPECT_THROW(ReLoadMenus(disc.path()), ProgramEnded);
        ASSERT_FALSE(view.errors.empty());
        // The error text names the routine that failed.
        EXPECT_NE(view.errors[0].find("Test.ReLoadMenus"), std::string::npos) << view.errors[0];
    }
}

// Threshold 1 MB; VIDEO_TS.VOB 0.5 MB is small, VTS_01_0.VOB 2 MB is not, VTS_02_0.VOB is
// empty.
TEST_F(SourceTree, OptionsAndRecoveryDecideWhichMenusArePreselected) {
    // With a 1 MB threshold only VTS_01 (2 MB) is unchosen; auto-selecting title sets or
    // conversion takes it, while auto-selecting the video manager changes nothing since
    // VIDEO_TS.VOB is already small. Under recovery only the VOBs named in RecoveryMenuList are
    // chosen, whatever the options and sizes say.
    struct Case {
        const char* name;
        std::int16_t autoVmg, autoVts, autoConversion;
        bool recover;
        std::vector<std::string> recoveryList;
        const char *vmg, *vts1, *vts2;
    } cases[] = {
        {"threshold only", 0, 0, 0, false, {""}, "CE", "--", "CE"},
        {"auto-select title sets", 0, 1, 0, false, {""}, "CE", "CE", "CE"},
        {"auto-select the video manager", 1, 0, 0, false, {""}, "CE", "--", "CE"},
        {"auto-select conversion", 0, 0, 1, false, {""}, "CE", "CE", "CE"},
        {"recovery", 1, 1, 1, true, {"", "VTS_01_0.VOB"}, "--", "CE", "--"},
        {"recovery of the video manager",
         0,
         0,
         0,
         true,
         {"", "VIDEO_TS.VOB", ""},
         "CE",
         "--",
         "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeDisc disc(dir / "VIDEO_TS");
        disc.Ifo("VIDEO_TS.IFO", {"en"});
        disc.Vob("VIDEO_TS.VOB", 524288);
        disc.TitleSet(1, {"en", "fr"}, 2097152);
        // A zero-length VOB is chosen like a missing one unless recovery leaves it out.
        disc.TitleSet(2, {"de"}, 0);
        view.texts[ViewText::SettingsThreshold] = "1";
        Options().AutoSelectVMG = c.autoVmg;
        Options().AutoSelectVTS = c.autoVts;
        Options().AutoSelectConversion = c.autoConversion;
        velundra::Run().Recover = c.recover;
        RecoveryMenuList = c.recoveryList;
        ReLoadMenus(disc.path());
        EXPECT_EQ(Marks("chk1"), c.vmg);
        EXPECT_EQ(Marks("chk2"), c.vts1);
        EXPECT_EQ(Marks("chk3"), c.vts2);
        EXPECT_EQ(ChildKeys("chk2"), (Keys{"ALLLang2", "EnglishLang2", "FrenchLang2"}));
        EXPECT_EQ(ChildKeys("chk3"), Keys{});  // an empty VOB is not scanned
    }
}

// 99 title sets plus VIDEO_TS give 100 VOB nodes numbered from 1, so the last key is chk100.
TEST_F(SourceTree, NinetyNineTitleSetsGiveKeysUpToChk100) {
    HandMadeDisc disc(dir / "VIDEO_TS");
    disc.Ifo("VIDEO_TS.IFO", {});
    for (int set = 1; set <= 99; ++set) {
        disc.Ifo("VTS_" + std::string(set < 10 ? "0" : "") + std::to_string(set) + "_0.IFO", {});
    }
    ReLoadMenus(disc.path());
    EXPECT_EQ(Tree().ChildCount("chk"), 100);
    EXPECT_EQ(Tree().Text("chk100"), "VTS_99_0.VOB - N/A");
}

// Paths with blanks are common here: the VOB's path is everything before the size.
TEST_F(SourceTree, FolderWithBlanksAndDashesKeepsItsVobPathsWhole) {
    HandMadeDisc disc = MakeMovie(dir / "My Movie - Extended" / "VIDEO_TS");
    view.texts[ViewText::SettingsThreshold] = "1";
    ReLoadMenus(disc.path());

    EXPECT_EQ(Tree().Text("chk1"), "VIDEO_TS.VOB - 0.5MB");
    EXPECT_EQ(ChildKeys("chk1"), Keys{"EnglishLang1"});
    EXPECT_EQ(ChildKeys("chk2"), (Keys{"ALLLang2", "EnglishLang2", "FrenchLang2"}));
    EXPECT_EQ(Marks("chk1"), "CE");  // 0.5 MB is within the threshold
    EXPECT_EQ(Marks("chk2"), "--");  // measured as 12.5 MB, not taken for unreadable
    // Only " - " followed by a size or N/A is the cut mark; the " - " inside the folder name stays
    // in the path.
    EXPECT_EQ(PathBeforeSize(platform::FullPath(Tree(), "FrenchLang2")),
              disc.path() + "/VTS_01_0.VOB");
    // The disc name is the upper-cased name of the folder holding VIDEO_TS.
    EXPECT_EQ(view.Text(ViewText::DiscName), "MY MOVIE - EXTENDED");
}

// The language after the size mark is dropped too, and texts without a size mark come back
// unchanged.
TEST(PathBeforeSize, CutsAtTheSizeMarkOnly) {
    struct Case {
        std::string text, path;
    } cases[] = {
        {"/m/A - B/VIDEO_TS/VTS_01_0.VOB - 12.5MB", "/m/A - B/VIDEO_TS/VTS_01_0.VOB"},
        {"/m/VIDEO_TS/VTS_01_0.VOB - N/A", "/m/VIDEO_TS/VTS_01_0.VOB"},
        {"/m/VIDEO_TS/VTS_01_0.VOB - 0.07MB/Rhaeto-Romance", "/m/VIDEO_TS/VTS_01_0.VOB"},
        {"/m/A - B/VIDEO_TS", "/m/A - B/VIDEO_TS"},
        {"/m/VIDEO_TS", "/m/VIDEO_TS"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathBeforeSize(c.text), c.path) << c.text;
    }
}

// A folder source names the disc and the output folder after the folder that holds VIDEO_TS
// (the chosen folder itself when it is no VIDEO_TS folder); the folders above it do not count.
TEST_F(SourceTree, FolderSourceProposesAnOutputFolder) {
    // Both variables point into the temporary folder for the whole loop, so the Documents
    // destination resolves there.
    testing::ScopedEnv home("HOME", (dir / "home").string());
    testing::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    struct Case {
        const char* name;
        fs::path folder;
        std::int16_t destination;
        bool outputExists;
        std::string label, output;
    } cases[] = {
        {"below folders", dir / "tmp" / "DVDs" / "Movie" / "VIDEO_TS", 0, false, "MOVIE",
         (dir / "out" / "MOVIE").string()},
        {"output exists", dir / "tmp" / "DVDs" / "Movie" / "VIDEO_TS", 0, true, "MOVIE", ""},
        {"documents", dir / "tmp" / "DVDs" / "Movie" / "VIDEO_TS", 1, false, "MOVIE",
         (dir / "home" / "Documents" / "MOVIE").string()},
        {"lower-case video_ts", dir / "Second" / "video_ts", 0, false, "SECOND",
         (dir / "out" / "SECOND").string()},
        {"no VIDEO_TS folder", dir / "DVDs" / "Loose Files", 0, false, "LOOSE FILES",
         (dir / "out" / "LOOSE FILES").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeDisc disc(c.folder);
        disc.Ifo("VIDEO_TS.IFO", {});
        // An output folder that already exists makes the proposed output empty.
        if (c.outputExists) {
            fs::create_directories(dir / "out" / c.label);
        }
        // Destination 0 proposes a folder under the first fixed drive, 1 one under Documents in
        // HOME.
        Options().Default_OutputDestination = c.destination;
        view.texts[ViewText::OutputFolder] = "earlier";
        ChosenOutputPath = "earlier";
        // Preset values show the loader overwrites all three, even with an empty text.
        view.texts[ViewText::DiscName] = "earlier";
        // The trailing slash is dropped from the tree's root text.
        ReLoadMenus(disc.path() + "/");
        EXPECT_EQ(view.Text(ViewText::DiscName), c.label);
        EXPECT_EQ(view.Text(ViewText::OutputFolder), c.output);
        EXPECT_EQ(ChosenOutputPath, c.output);
        EXPECT_EQ(Tree().Text("chk"), disc.path());
        // Removed so the next case again finds no output folder.
        fs::remove_all(dir / "out" / c.label);
    }
}

// Adds optical drives to both the fixture's drive list and the fake view's source drive list.
class DriveSource : public testing::SourceTreeTest {
protected:
    // A mounted disc: its folder is the drive, an image with its label the device.
    std::string AddDisc(const std::string& folder, const std::string& label) {
        fs::create_directories(dir / folder);
        // The image carries the volume label the loader reports as the disc name.
        testing::WriteIsoImage(dir / (folder + ".iso"), label);
        std::string name = (dir / folder).string();
        drives.push_back(platform::Drive{name, (dir / (folder + ".iso")).string(), "udf",
                                         platform::DriveType::Optical});
        view.drives[platform::DriveListId::Source].push_back(name);
        return name;
    }
};

TEST_F(DriveSource, AnEmptyFolderReadsTheChosenDrive) {
    std::string drive = AddDisc("sr0", "MY_DISC");
    HandMadeDisc disc(fs::path(drive) / "VIDEO_TS");
    disc.Ifo("VIDEO_TS.IFO", {"en"});
    disc.Vob("VIDEO_TS.VOB", 1000);
    view.selectedDrive[platform::DriveListId::Source] = 0;
    view.texts[ViewText::OutputFolder] = "kept";
    // An empty folder reads the drive selected in the view, adding VIDEO_TS; the output folder
    // text stays as it was.
    ReLoadMenus("");
    EXPECT_EQ(Tree().Text("chk"), drive + "/VIDEO_TS");
    EXPECT_EQ(Tree().Text("chk1"), "VIDEO_TS.VOB - 0MB");
    EXPECT_EQ(view.Text(ViewText::DiscName), "MY_DISC");
    EXPECT_EQ(view.Text(ViewText::OutputFolder), "kept");
}

TEST_F(DriveSource, ADriveWithoutVideoTsIfoGivesAnEmptyTree) {
    std::string drive = AddDisc("sr0", "DATA");
    HandMadeDisc disc = HandMadeDisc(dir / "VIDEO_TS");
    disc.Ifo("VIDEO_TS.IFO", {"en"});
    // The folder load fills the tree first, so the empty result below shows the drive load cleared
    // it.
    ReLoadMenus(disc.path());
    ASSERT_TRUE(Tree().Exists("chk"));

    view.selectedDrive[platform::DriveListId::Source] = 0;
    view.texts[ViewText::SettingsThreshold] = "20";
    ReLoadMenus("");
    EXPECT_EQ(platform::TreeOrder(Tree()), Keys{});
    EXPECT_EQ(view.Text(ViewText::SourceFolder), "");
    // The threshold text is still read: 20 times 1,024,000 is 20480000 bytes.
    EXPECT_EQ(Options().Default_Threshold, Currency::FromInteger(20480000));
    ASSERT_EQ(SourceTreeRoot().Count(), 1);
    EXPECT_EQ(SourceTreeRoot().Item(1).MainFolderKey, "");
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(DriveSource, TheAutomationDriveWinsOverTheUsersChoice) {
    AddDisc("sr0", "FIRST");
    std::string second = AddDisc("sr1", "SECOND");
    HandMadeDisc disc(fs::path(second) / "VIDEO_TS");
    disc.Ifo("VIDEO_TS.IFO", {});
    view.selectedDrive[platform::DriveListId::Source] = 0;
    // The automation drive is given with a trailing slash; the view's source selection is moved to
    // it.
    AutomationSourceDrive = second + "/";
    ReLoadMenus("");
    EXPECT_EQ(Tree().Text("chk"), second + "/VIDEO_TS");
    EXPECT_EQ(view.SelectedDrive(platform::DriveListId::Source), second);
    EXPECT_EQ(view.Text(ViewText::DiscName), "SECOND");
}

// A folder picked on a mounted disc (or disc image) is that disc: it goes by its volume
// label; a mounted disc without one goes by its folder's name.
TEST_F(DriveSource, AFolderOnAMountedDiscGoesByTheDiscsLabel) {
    struct Case {
        const char* mount;
        const char* label;
        std::string name;
    } cases[] = {{"cdrom", "MY DISC", "MY DISC"}, {"cdrom1", "", "CDROM1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mount);
        const std::string drive = AddDisc(c.mount, c.label);
        HandMadeDisc disc(fs::path(drive) / "VIDEO_TS");
        disc.Ifo("VIDEO_TS.IFO", {});
        ReLoadMenus(disc.path());
        EXPECT_EQ(view.Text(ViewText::DiscName), c.name);
        EXPECT_EQ(ChosenOutputPath, (dir / "out" / c.name).string());
    }
}

}  // namespace
}  // namespace velundra
