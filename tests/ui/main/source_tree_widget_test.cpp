// The window's source tree behaves as the engine's tree does in memory, and only a user's
// click on a check box runs the tree's check event.
#include "ui/main/source_tree_widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/main_view.h"
#include "platform/memory_tree.h"
#include "platform/tracer.h"
#include "support/fake_view.h"
#include "support/qt_application.h"

namespace velundra::testing {
namespace {

using platform::TreeView;

// Every key in tree order with its text and marks, to compare two trees.
std::vector<std::string> Picture(const TreeView& tree) {
    std::vector<std::string> lines;
    for (const std::string& key : platform::TreeOrder(tree)) {
        lines.push_back(key + " " + tree.Text(key) + " " + (tree.Checked(key) ? "C" : "-") +
                        (tree.Expanded(key) ? "E" : "-") + " <" + tree.Parent(key) + ">");
    }
    return lines;
}

long ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const VError& e) {
        return e.Number();
    }
    return 0;
}

TEST(SourceTreeWidgetTest, BehavesAsTheTreeInMemory) {
    TestApplication();
    ui::SourceTreeWidget widget(nullptr);
    platform::MemoryTree memory;
    const std::vector<std::function<void(TreeView&)>> steps = {
        [](TreeView& t) { t.Add("", "root", "/media/disc/VIDEO_TS"); },
        [](TreeView& t) { t.Add("root", "a", "VTS_01_0.VOB - 1MB"); },
        [](TreeView& t) { t.Add("a", "a1", "ALL"); },
        [](TreeView& t) { t.Add("root", "b", "VTS_02_0.VOB - 2MB"); },
        [](TreeView& t) { t.Add("a", "a2", "English"); },
        [](TreeView& t) { t.Add("", "other", "x"); },
        [](TreeView& t) { t.SetChecked("a2", true); },
        [](TreeView& t) { t.SetExpanded("a", true); },
        [](TreeView& t) { t.SetText("b", "VTS_02_0.VOB - N/A"); },
        [](TreeView& t) { t.Select("other"); },
    };
    for (const auto& step : steps) {
        step(widget);
        step(memory);
        EXPECT_EQ(Picture(widget), Picture(memory));
    }
    EXPECT_EQ(widget.SelectedKey(), "other");
    EXPECT_EQ(widget.FirstChild(""), "root");
    EXPECT_EQ(widget.NextSibling("a2"), "");
    EXPECT_EQ(widget.ChildCount("a"), 2);
    EXPECT_EQ(ErrorOf([&] { widget.Add("", "a", "again"); }), platform::kErrKeyNotUnique);
    EXPECT_EQ(ErrorOf([&] { widget.Add("", "", "no key"); }), platform::kErrInvalidKey);
    EXPECT_EQ(ErrorOf([&] { widget.Checked("missing"); }), platform::kErrNoSuchNode);
    EXPECT_EQ(ErrorOf([&] { widget.Add("missing", "c", "orphan"); }), platform::kErrNoSuchNode);
    widget.Clear();
    EXPECT_EQ(platform::TreeOrder(widget), std::vector<std::string>{});
    EXPECT_FALSE(widget.Exists("root"));
}

TEST(SourceTreeWidgetTest, OnlyTheUsersClickRunsTheCheckEvent) {
    TestApplication();
    ui::SourceTreeWidget widget(nullptr);
    // The reader's check event works on the view's tree: the widget is it here.
    struct TreeOnlyView : FakeView {
        explicit TreeOnlyView(TreeView& t) : shown(t) {}
        TreeView& SourceTree() override { return shown; }
        TreeView& shown;
    } view(widget);
    ReleaseSourceTreeRoot();
    SourceTreeRoot().Add()->MainFolderKey = "root";
    widget.Add("", "root", "/media/disc/VIDEO_TS");
    widget.Add("root", "a", "VTS_01_0.VOB - 1MB");
    widget.Add("a", "a1", "English");

    // The program's own marks raise nothing: the root stays closed.
    widget.SetChecked("root", true);
    EXPECT_FALSE(widget.Expanded("root"));
    widget.SetChecked("root", false);

    // The user ticks a menu with one language: it opens and takes the language along.
    QTreeWidgetItem* menu = widget.topLevelItem(0)->child(0);
    menu->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(widget.Expanded("a"));
    EXPECT_TRUE(widget.Checked("a1"));
    ReleaseSourceTreeRoot();
}

}  // namespace
}  // namespace velundra::testing
