/*
 * Checks GetTreeMenus, which reads the checked source tree. Under the root "chk", whose text is
 * the VIDEO_TS folder, each "chkN" node names a menu VOB in its label and may have language
 * children. It returns how many title sets were picked and fills SelectedMenuList with an empty
 * slot 0 followed by the picked VOBs' paths. It also fills one IFO flag and one language per tree
 * node and sets the run's current language. The fixture builds the tree and the files, and each
 * test reads the globals back.
 */
#include "job/tree_menus.h"

#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::PipelineTest;

// A source tree as the reader builds it, over menu VOB files in a folder whose name holds
// blanks and " - ".
class TreeMenusTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(folder);
        view.tree.Add("", "chk", folder.string());
        view.tree.SetChecked("chk", true);
    }
    // Title-set node n for a menu VOB; the file exists unless missing is set.
    void Node(int n, const std::string& vob, bool checked, bool missing = false) {
        if (!missing) {
            std::ofstream(folder / vob) << "menu";
        }
        const std::string key = "chk" + std::to_string(n);
        view.tree.Add("chk", key, vob + (missing ? " - N/A" : " - 1.5MB"));
        view.tree.SetChecked(key, checked);
    }
    void Language(int n, const std::string& name, bool checked) {
        // A language key joins the name, "Lang" and the title set number, and sits under that
        // title set's node.
        const std::string key = name + "Lang" + std::to_string(n);
        view.tree.Add("chk" + std::to_string(n), key, name);
        view.tree.SetChecked(key, checked);
    }
    std::string Path(const std::string& vob) const { return (folder / vob).string(); }

    fs::path folder{dir / "My Disc - copy" / "VIDEO_TS"};
};

TEST_F(TreeMenusTest, OnlyTheCheckedTitleSetIsSelectedWithItsLanguage) {
    Node(1, "VIDEO_TS.VOB", false);
    Language(1, "English", true);
    Node(2, "VTS_01_0.VOB", false);
    Node(3, "VTS_02_0.VOB", true);
    Language(3, "English", false);
    Language(3, "Deutsch", true);
    // Only node 3 is checked, so one menu is picked. Its checked Deutsch is taken rather than the
    // unchecked English, and the unchecked nodes keep empty slots.
    EXPECT_EQ(GetTreeMenus(), 1);
    EXPECT_EQ(SelectedMenuList, (std::vector<std::string>{"", Path("VTS_02_0.VOB")}));
    EXPECT_EQ(SelectedIfoFlags, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(SelectedIfoLanguages, (std::vector<std::string>{"", "", "Deutsch"}));
    EXPECT_EQ(velundra::Run().CurrentLanguage, "Deutsch");
}

TEST_F(TreeMenusTest, TheLastCheckedLanguageOfATitleSetWins) {
    Node(1, "VIDEO_TS.VOB", true);
    Language(1, "ALL", false);
    Language(1, "English", true);
    Language(1, "Francais", true);
    Node(2, "VTS_01_0.VOB", true);
    // Under node 1 both English and Francais are checked, and Francais, added later, is kept. Node
    // 2 has no language child, so its slot is empty.
    EXPECT_EQ(GetTreeMenus(), 2);
    EXPECT_EQ(SelectedMenuList,
              (std::vector<std::string>{"", Path("VIDEO_TS.VOB"), Path("VTS_01_0.VOB")}));
    EXPECT_EQ(SelectedIfoLanguages, (std::vector<std::string>{"Francais", ""}));
    EXPECT_EQ(velundra::Run().CurrentLanguage, "Francais");
}

// A title set without menus has no menu VOB; its entry must still be there, or every later
// IFO would be read with its neighbour's flag and language and the last not at all.
TEST_F(TreeMenusTest, ATitleSetWithoutAMenuVobKeepsItsPlaceUnselected) {
    Node(1, "VIDEO_TS.VOB", false);
    // This title set is checked but its file is missing, so its flag stays false while its slot is
    // kept.
    Node(2, "VTS_01_0.VOB", true, /*missing=*/true);
    Node(3, "VTS_02_0.VOB", true);
    Language(3, "English", true);
    Node(4, "VTS_03_0.VOB", false);
    EXPECT_EQ(GetTreeMenus(), 1);
    EXPECT_EQ(SelectedMenuList, (std::vector<std::string>{"", Path("VTS_02_0.VOB")}));
    EXPECT_EQ(SelectedIfoFlags, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(SelectedIfoLanguages, (std::vector<std::string>{"", "", "English", ""}));
}

TEST_F(TreeMenusTest, NothingCheckedLeavesTheMenuListAsItWas) {
    Node(1, "VIDEO_TS.VOB", false);
    Node(2, "VTS_01_0.VOB", false);
    // These are stale values. The menu list is left alone when nothing is picked, but the flags
    // and languages are rebuilt with one per node.
    SelectedMenuList = {"", "/earlier/VTS_05_0.VOB"};
    SelectedIfoFlags = {true, true, true, true, true};
    EXPECT_EQ(GetTreeMenus(), 0);
    EXPECT_EQ(SelectedMenuList, (std::vector<std::string>{"", "/earlier/VTS_05_0.VOB"}));
    EXPECT_EQ(SelectedIfoFlags, (std::vector<bool>{false, false}));
    EXPECT_EQ(SelectedIfoLanguages, (std::vector<std::string>{"", ""}));
}

TEST_F(TreeMenusTest, AMenuVobIsFoundWhateverTheCaseOfItsName) {
    // The file name on disk is lower case while the label is upper case. The path returned uses
    // the name found on disk.
    std::ofstream(folder / "vts_01_0.vob") << "menu";
    view.tree.Add("chk", "chk1", "VTS_01_0.VOB - 1.5MB");
    view.tree.SetChecked("chk1", true);
    EXPECT_EQ(GetTreeMenus(), 1);
    EXPECT_EQ(SelectedMenuList[1], Path("vts_01_0.vob"));
}

}  // namespace
}  // namespace velundra
