/*
 * Keeps the source tree's check marks consistent after each user toggle. SetNodes handles the
 * root, nodes with children, and leaf nodes differently; for a leaf it uses Children to clear the
 * siblings.
 */
#include "reader/source_tree_checks.h"

#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {

void SetNodes(const std::string& key) {
    OnErrorEnd(Proc{"Test", "SetNodes"}, [&] {
        platform::TreeView& tree = platform::View().SourceTree();
        const bool checked = tree.Checked(key);
        // The root key is the one AddRoot stored in MainFolderKey.
        if (key == SourceTreeRoot().Item(1).MainFolderKey) {
            tree.SetExpanded(key, checked);
            return;
        }
        const int children = tree.ChildCount(key);
        if (children > 0) {
            tree.SetExpanded(key, checked);
            if (checked && children == 1) {
                tree.SetChecked(tree.FirstChild(key), true);
            }
            return;
        }
        // Nodes of missing or empty VOBs hold nothing to choose.
        if (tree.Text(key).find("N/A") != std::string::npos) {
            return;
        }
        const std::string parent = tree.Parent(key);
        if (parent.empty()) {
            return;
        }
        // With several siblings, the toggled node ends up checked even when the user unchecked it,
        // so one of them always stays selected.
        if (tree.ChildCount(parent) > 1) {
            Children(parent);
            tree.SetChecked(key, true);
        } else if (!checked) {
            tree.SetChecked(parent, false);
            tree.SetExpanded(parent, false);
        }
    });
}

void Children(const std::string& key) {
    OnErrorEnd(Proc{"Test", "Children"}, [&] {
        platform::TreeView& tree = platform::View().SourceTree();
        for (std::string child = tree.FirstChild(key); !child.empty();
             child = tree.NextSibling(child)) {
            tree.SetChecked(child, false);
        }
    });
}

void TreeView1_NodeCheck(const std::string& key) {
    OnErrorEnd(Proc{"MainForm", "TreeView1_NodeCheck"}, [&] { SetNodes(key); });
}

}  // namespace velundra
