/*
 * Stores nodes in a hash map by key. Each node's children and the top-level nodes are kept as
 * ordered key lists, so FirstChild and NextSibling return nodes in the order they were added.
 * Lookups by key go through At, which throws a VError on an unknown key. Nodes are only added or
 * cleared all at once; none is removed singly.
 */
#include "platform/memory_tree.h"

#include <algorithm>

#include "platform/tracer.h"

namespace velundra::platform {

void MemoryTree::Clear() {
    nodes_.clear();
    topLevel_.clear();
    selected_.clear();
}

void MemoryTree::Add(const std::string& parentKey, const std::string& key,
                     const std::string& text) {
    // Both key checks come before any change, so a rejected Add leaves the tree as it was.
    if (key.empty()) {
        throw VError(kErrInvalidKey, "Invalid key");
    }
    if (nodes_.contains(key)) {
        throw VError(kErrKeyNotUnique, "Key is not unique in collection: \"" + key + "\"");
    }
    if (parentKey.empty()) {
        topLevel_.push_back(key);
    } else {
        // At throws before push_back when the parent is unknown, so nothing is stored then.
        At(parentKey).children.push_back(key);
    }
    nodes_.emplace(key, Node{key, text, parentKey, {}, false, false});
}

bool MemoryTree::Exists(const std::string& key) const {
    return nodes_.contains(key);
}

std::string MemoryTree::Text(const std::string& key) const {
    return At(key).text;
}

void MemoryTree::SetText(const std::string& key, const std::string& text) {
    At(key).text = text;
}

bool MemoryTree::Checked(const std::string& key) const {
    return At(key).checked;
}

void MemoryTree::SetChecked(const std::string& key, bool checked) {
    At(key).checked = checked;
}

bool MemoryTree::Expanded(const std::string& key) const {
    return At(key).expanded;
}

void MemoryTree::SetExpanded(const std::string& key, bool expanded) {
    At(key).expanded = expanded;
}

void MemoryTree::Select(const std::string& key) {
    // At is called only for its check: selecting an unknown key throws and leaves the selection
    // and the scroll count unchanged.
    At(key);
    selected_ = key;
    ++scrolls;
}

std::string MemoryTree::SelectedKey() const {
    return selected_;
}

int MemoryTree::ChildCount(const std::string& key) const {
    return static_cast<int>(At(key).children.size());
}

std::string MemoryTree::FirstChild(const std::string& key) const {
    // An empty key stands for the root, so FirstChild("") gives the first top-level node; a node
    // with no children gives "".
    const std::vector<std::string>& children = key.empty() ? topLevel_ : At(key).children;
    return children.empty() ? std::string() : children.front();
}

std::string MemoryTree::NextSibling(const std::string& key) const {
    const std::vector<std::string>& siblings = SiblingsOf(At(key));
    auto it = std::find(siblings.begin(), siblings.end(), key);
    // The key is always in its own sibling list. With siblings [a, b], NextSibling("a") is "b" and
    // NextSibling("b") is "".
    return it == siblings.end() || ++it == siblings.end() ? std::string() : *it;
}

std::string MemoryTree::Parent(const std::string& key) const {
    return At(key).parent;
}

void MemoryTree::UserToggle(const std::string& key) {
    Node& node = At(key);
    // The mark flips before the callback runs, so the handler reads the new state through Checked.
    node.checked = !node.checked;
    if (onNodeCheck) {
        onNodeCheck(key);
    }
}

MemoryTree::Node& MemoryTree::At(const std::string& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end()) {
        throw VError(kErrNoSuchNode, "Element not found: \"" + key + "\"");
    }
    return it->second;
}

const MemoryTree::Node& MemoryTree::At(const std::string& key) const {
    // Shares the lookup, and its error for an unknown key, with the non-const overload.
    return const_cast<MemoryTree*>(this)->At(key);
}

const std::vector<std::string>& MemoryTree::SiblingsOf(const Node& node) const {
    // An empty parent means top level, the same rule Add uses to file the key.
    return node.parent.empty() ? topLevel_ : At(node.parent).children;
}

}  // namespace velundra::platform
