/*
 * Derives two views of a TreeView from its navigation methods alone: FullPath climbs Parent links
 * from a node and joins the texts from the top down, while TreeOrder walks FirstChild and
 * NextSibling depth-first, keeping saved siblings on an explicit stack.
 */
#include "platform/tree_view.h"

#include <algorithm>

namespace velundra::platform {

std::string FullPath(const TreeView& tree, const std::string& key) {
    std::vector<std::string> texts;
    for (std::string k = key; !k.empty(); k = tree.Parent(k)) {
        texts.push_back(tree.Text(k));
    }
    std::reverse(texts.begin(), texts.end());
    std::string path;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            path += kTreePathSeparator;
        }
        path += texts[i];
    }
    return path;
}

std::vector<std::string> TreeOrder(const TreeView& tree) {
    std::vector<std::string> keys;
    // Depth-first without recursion: a stack of the next sibling to visit at each level.
    std::vector<std::string> pending;
    // The loop ends only when the current key is empty and no saved sibling remains; e.g. roots A,
    // with child A1, and B give A, A1, B, since B waits on the stack while A1 is visited.
    for (std::string k = tree.FirstChild(""); !k.empty() || !pending.empty();) {
        if (k.empty()) {
            k = pending.back();
            pending.pop_back();
            continue;
        }
        keys.push_back(k);
        std::string next = tree.NextSibling(k);
        std::string child = tree.FirstChild(k);
        if (child.empty()) {
            k = next;
        } else {
            if (!next.empty()) {
                pending.push_back(next);
            }
            k = child;
        }
    }
    return keys;
}

}  // namespace velundra::platform
