/*
 * Tests TreeView1_NodeCheck, the handler for a user's tick in the source tree, and Children. SetUp
 * builds the tree drawn above and hooks the handler to onNodeCheck, so UserToggle behaves as a
 * user's click. Each case clears and closes every node, presets ticks and expansions, clicks one
 * node, then compares the set of ticked keys and the marks of one node. In the marks, the first
 * letter shows the tick (C) and the second shows the open state (E), with "-" for neither.
 */
#include "reader/source_tree_checks.h"

#include <gtest/gtest.h>

#include "reader/source_tree_fixture.h"

namespace velundra {
namespace {

using testing::Keys;

// chk  /d/VIDEO_TS
//   chk1  VIDEO_TS.VOB - 1MB   (English)
//   chk2  VTS_01_0.VOB - 2MB   (ALL, English, French)
//   chk3  VTS_02_0.VOB - N/A
//   chk4  VTS_03_0.VOB - 3MB   (no languages)
class CheckPropagation : public testing::SourceTreeTest {
protected:
    void SetUp() override {
        SourceTreeTest::SetUp();
        // Records "chk" as the main folder key, the key of the root node added below.
        SourceTreeRoot().Add()->MainFolderKey = "chk";
        platform::MemoryTree& t = Tree();
        t.Add("", "chk", "/d/VIDEO_TS");
        t.Add("chk", "chk1", "VIDEO_TS.VOB - 1MB");
        t.Add("chk1", "EnglishLang1", "English");
        t.Add("chk", "chk2", "VTS_01_0.VOB - 2MB");
        t.Add("chk2", "ALLLang2", "ALL");
        t.Add("chk2", "EnglishLang2", "English");
        t.Add("chk2", "FrenchLang2", "French");
        t.Add("chk", "chk3", "VTS_02_0.VOB - N/A");
        t.Add("chk", "chk4", "VTS_03_0.VOB - 3MB");
        // UserToggle calls onNodeCheck after a click, so each click runs the handler.
        t.onNodeCheck = [](const std::string& key) { TreeView1_NodeCheck(key); };
    }
    void Preset(const Keys& checked, const Keys& expanded) {
        for (const std::string& k : checked) {
            Tree().SetChecked(k, true);
        }
        for (const std::string& k : expanded) {
            Tree().SetExpanded(k, true);
        }
    }
};

// The effect depends on the kind of node clicked (the root, a VOB, or a language) and on how many
// languages its VOB has.
TEST_F(CheckPropagation, AUsersClickKeepsTheSelectionSensible) {
    struct Case {
        const char* name;
        Keys checked, expanded;
        std::string clicked;
        Keys checkedAfter;
        std::string watched;  // a node whose marks show the effect
        const char* watchedMarks;
    } cases[] = {
        {"clearing the root changes nothing below it",
         {"chk", "chk1", "EnglishLang1", "chk2", "ALLLang2"},
         {"chk"},
         "chk",
         {"chk1", "EnglishLang1", "chk2", "ALLLang2"},
         "chk",
         "--"},
        {"ticking the root opens it", {}, {}, "chk", {"chk"}, "chk", "CE"},
        {"ticking a VOB opens it and leaves its languages",
         {"chk", "FrenchLang2"},
         {"chk"},
         "chk2",
         {"chk", "chk2", "FrenchLang2"},
         "chk2",
         "CE"},
        {"ticking a VOB with one language ticks it",
         {"chk"},
         {"chk"},
         "chk1",
         {"chk", "chk1", "EnglishLang1"},
         "chk1",
         "CE"},
        {"clearing a VOB closes it and leaves its languages",
         {"chk", "chk2", "ALLLang2"},
         {"chk", "chk2"},
         "chk2",
         {"chk", "ALLLang2"},
         "chk2",
         "--"},
        {"ticking a language makes it the only one",
         {"chk", "chk2", "ALLLang2", "FrenchLang2"},
         {"chk2"},
         "EnglishLang2",
         {"chk", "chk2", "EnglishLang2"},
         "EnglishLang2",
         "C-"},
        {"clearing a language keeps it the only one",
         {"chk", "chk2", "ALLLang2", "EnglishLang2"},
         {"chk2"},
         "EnglishLang2",
         {"chk", "chk2", "EnglishLang2"},
         "EnglishLang2",
         "C-"},
        {"clearing the only language clears its VOB",
         {"chk", "chk1", "EnglishLang1"},
         {"chk", "chk1"},
         "EnglishLang1",
         {"chk"},
         "chk1",
         "--"},
        {"ticking the only language changes nothing else",
         {"chk", "chk1"},
         {"chk"},
         "EnglishLang1",
         {"chk", "chk1", "EnglishLang1"},
         "chk1",
         "C-"},
        {"a VOB that is missing changes nothing else",
         {"chk"},
         {"chk"},
         "chk3",
         {"chk", "chk3"},
         "chk3",
         "C-"},
        {"a VOB without languages becomes the only VOB",
         {"chk", "chk1", "EnglishLang1", "chk2", "chk3"},
         {"chk"},
         "chk4",
         {"chk", "EnglishLang1", "chk4"},
         "chk4",
         "C-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one tree, so every node is cleared and closed before the preset.
        for (const std::string& k : platform::TreeOrder(Tree())) {
            Tree().SetChecked(k, false);
            Tree().SetExpanded(k, false);
        }
        Preset(c.checked, c.expanded);
        Tree().UserToggle(c.clicked);
        EXPECT_EQ(CheckedKeys(), c.checkedAfter);
        EXPECT_EQ(Marks(c.watched), c.watchedMarks);
    }
    // No click, whatever its outcome, reports an error.
    EXPECT_TRUE(view.errors.empty());
}

// Children clears the ticks of the node's direct children only, here chk2's three languages, and
// leaves chk2 and the root ticked. On chk3, which has no children, it changes nothing.
TEST_F(CheckPropagation, ChildrenClearsEveryChildAndNothingElse) {
    Preset({"chk", "chk2", "ALLLang2", "EnglishLang2", "FrenchLang2"}, {});
    Children("chk2");
    EXPECT_EQ(CheckedKeys(), (Keys{"chk", "chk2"}));
    Children("chk3");  // no children
    EXPECT_EQ(CheckedKeys(), (Keys{"chk", "chk2"}));
}

}  // namespace
}  // namespace velundra
