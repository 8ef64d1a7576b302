/*
 * Tests an in-memory tree of keyed nodes, each with text, a check mark and an expanded flag, plus
 * one selection. The tree is walked by first child, next sibling and parent, and TreeOrder and
 * FullPath are built on that walk. The fixture adds nodes in an interleaved order so that order
 * tests show order kept per parent. ErrorOf turns a VError into its number, with 0 when the call
 * returns normally. Check events come only from the user's toggles, and the windowless view
 * supplies a working source tree.
 */
#include "platform/memory_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra::platform {
namespace {

using Keys = std::vector<std::string>;

// root
//   a        (children a1, a2)
//   b        (child b1)
// other      (a second top-level node)
class MemoryTreeTest : public ::testing::Test {
protected:
    // A parent of "" puts a node at the top. a2 is added after b, and b1 after a2, so sibling
    // order follows adding order within each parent, not across the tree.
    void SetUp() override {
        tree.Add("", "root", "/media/disc/VIDEO_TS");
        tree.Add("root", "a", "VTS_01_0.VOB - 1MB");
        tree.Add("a", "a1", "ALL");
        tree.Add("root", "b", "VTS_02_0.VOB - 2MB");
        tree.Add("a", "a2", "English");
        tree.Add("b", "b1", "French");
        tree.Add("", "other", "x");
    }
    // Only VError is caught; any other exception passes out to the test.
    long ErrorOf(auto&& call) {
        try {
            call();
        } catch (const VError& e) {
            return e.Number();
        }
        return 0;
    }
    MemoryTree tree;
};

// The key "" stands for the invisible top, whose first child is "root". Running past the last
// sibling, or asking a leaf for a child, answers "" rather than raising an error.
TEST_F(MemoryTreeTest, ChildrenStayInTheOrderTheyWereAdded) {
    EXPECT_EQ(tree.FirstChild(""), "root");
    EXPECT_EQ(tree.NextSibling("root"), "other");
    EXPECT_EQ(tree.NextSibling("other"), "");
    EXPECT_EQ(tree.ChildCount("root"), 2);
    EXPECT_EQ(tree.FirstChild("a"), "a1");
    EXPECT_EQ(tree.NextSibling("a1"), "a2");
    EXPECT_EQ(tree.NextSibling("a2"), "");
    EXPECT_EQ(tree.FirstChild("a1"), "");
    EXPECT_EQ(tree.ChildCount("a1"), 0);
    EXPECT_EQ(tree.Parent("a2"), "a");
    EXPECT_EQ(tree.Parent("root"), "");
}

// Each node comes before its children, and children come in adding order. An empty tree gives an
// empty list.
TEST_F(MemoryTreeTest, TreeOrderVisitsEachNodeBeforeItsChildren) {
    EXPECT_EQ(TreeOrder(tree), (Keys{"root", "a", "a1", "a2", "b", "b1", "other"}));
    EXPECT_EQ(TreeOrder(MemoryTree()), Keys{});
}

// Texts are joined with "/" from the top node down, so the top node's path is its own text.
TEST_F(MemoryTreeTest, FullPathJoinsTheTextsFromTheTop) {
    EXPECT_EQ(FullPath(tree, "root"), "/media/disc/VIDEO_TS");
    EXPECT_EQ(FullPath(tree, "a"), "/media/disc/VIDEO_TS/VTS_01_0.VOB - 1MB");
    EXPECT_EQ(FullPath(tree, "a2"), "/media/disc/VIDEO_TS/VTS_01_0.VOB - 1MB/English");
}

TEST_F(MemoryTreeTest, NewNodesAreUncheckedCollapsedAndUnselected) {
    EXPECT_FALSE(tree.Checked("a"));
    EXPECT_FALSE(tree.Expanded("a"));
    EXPECT_EQ(tree.SelectedKey(), "");
    tree.SetChecked("a", true);
    tree.SetExpanded("a", true);
    tree.SetText("a", "renamed");
    tree.Select("b");
    EXPECT_TRUE(tree.Checked("a"));
    EXPECT_TRUE(tree.Expanded("a"));
    EXPECT_EQ(tree.Text("a"), "renamed");
    EXPECT_EQ(tree.SelectedKey(), "b");
    // After the three setters and one Select, scrolls reads 1.
    EXPECT_EQ(tree.scrolls, 1);
}

TEST_F(MemoryTreeTest, KeysStayUniqueAndUnknownKeysAreErrors) {
    // Keys are unique across the whole tree: a1 sits under a, yet adding it under root fails. A
    // failed Add changes nothing, so a1 keeps its text and root keeps two children.
    EXPECT_EQ(ErrorOf([&] { tree.Add("root", "a1", "again"); }), kErrKeyNotUnique);
    EXPECT_EQ(ErrorOf([&] { tree.Add("root", "", "no key"); }), kErrInvalidKey);
    EXPECT_EQ(ErrorOf([&] { tree.Add("missing", "new", "orphan"); }), kErrNoSuchNode);
    EXPECT_FALSE(tree.Exists("new"));
    EXPECT_EQ(tree.Text("a1"), "ALL");
    EXPECT_EQ(tree.ChildCount("root"), 2);
    EXPECT_EQ(ErrorOf([&] { tree.SetChecked("missing", true); }), kErrNoSuchNode);
    EXPECT_EQ(ErrorOf([&] { tree.Select("missing"); }), kErrNoSuchNode);
    EXPECT_EQ(ErrorOf([&] { (void)tree.NextSibling("missing"); }), kErrNoSuchNode);
}

// Clear also drops the selection.
TEST_F(MemoryTreeTest, ClearRemovesEverything) {
    tree.Select("a");
    tree.Clear();
    EXPECT_EQ(tree.FirstChild(""), "");
    EXPECT_FALSE(tree.Exists("root"));
    EXPECT_EQ(tree.SelectedKey(), "");
    tree.Add("", "root", "again");  // the old keys are free again
    EXPECT_EQ(TreeOrder(tree), Keys{"root"});
}

// Code that answers a click by setting marks must not be called again by its own marks.
TEST_F(MemoryTreeTest, OnlyTheUsersClicksRaiseTheCheckEvent) {
    Keys events;
    tree.onNodeCheck = [&](const std::string& key) {
        events.push_back(key);
        tree.SetChecked("a1", !tree.Checked("a1"));
        tree.SetChecked(key, true);
    };
    tree.SetChecked("a", true);
    tree.SetChecked("a", false);
    EXPECT_TRUE(events.empty());

    tree.UserToggle("a2");
    EXPECT_EQ(events, Keys{"a2"});
    EXPECT_TRUE(tree.Checked("a2"));  // the mark already flipped when the event ran
    EXPECT_TRUE(tree.Checked("a1"));
}

// With no view set, View() still gives a source tree that keeps its marks from one call to the
// next. Clearing it at the end leaves it empty for later tests.
TEST(NoWindowView, OffersAWorkingSourceTree) {
    SetView(nullptr);
    TreeView& tree = View().SourceTree();
    tree.Clear();
    tree.Add("", "chk", "folder");
    tree.SetChecked("chk", true);
    EXPECT_TRUE(View().SourceTree().Checked("chk"));
    tree.Clear();
}

}  // namespace
}  // namespace velundra::platform
