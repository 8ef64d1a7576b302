#pragma once

#include <string>
#include <vector>

namespace velundra::platform {

// Errors a tree raises, numbered as the classic tree control numbers them.
inline constexpr long kErrNoSuchNode = 35601;    // "Element not found"
inline constexpr long kErrKeyNotUnique = 35602;  // "Key is not unique in collection"
inline constexpr long kErrInvalidKey = 35603;    // "Invalid key"

// Joins the node texts of a full path. The texts of the source tree are a folder and file
// names, so the full path of a file's node is that file's path.
inline constexpr char kTreePathSeparator = '/';

// A tree of check-box nodes, each named by a unique key. Nodes carry no images; a new node
// becomes its parent's last child, so children stay in the order they were added.
// Every operation on a key the tree does not hold raises VError kErrNoSuchNode.
//
// A check mark set through SetChecked never raises the tree's check event: only the user's
// own clicks do (the window then calls TreeView1_NodeCheck), so code that adjusts marks in
// answer to a click cannot re-enter itself.
class TreeView {
public:
    virtual ~TreeView() = default;

    virtual void Clear() = 0;
    // An empty parentKey adds a top-level node. A key that is empty or already in use
    // raises kErrInvalidKey or kErrKeyNotUnique and adds nothing. New nodes are unchecked,
    // collapsed and not selected.
    virtual void Add(const std::string& parentKey, const std::string& key,
                     const std::string& text) = 0;
    virtual bool Exists(const std::string& key) const = 0;

    virtual std::string Text(const std::string& key) const = 0;
    virtual void SetText(const std::string& key, const std::string& text) = 0;
    virtual bool Checked(const std::string& key) const = 0;
    virtual void SetChecked(const std::string& key, bool checked) = 0;
    virtual bool Expanded(const std::string& key) const = 0;
    virtual void SetExpanded(const std::string& key, bool expanded) = 0;

    // Selects the node and scrolls it into view.
    virtual void Select(const std::string& key) = 0;
    // Empty when no node is selected.
    virtual std::string SelectedKey() const = 0;

    virtual int ChildCount(const std::string& key) const = 0;
    // The key of the first child; FirstChild("") gives the first top-level node. Empty
    // when there is none, as NextSibling and Parent give for none.
    virtual std::string FirstChild(const std::string& key) const = 0;
    virtual std::string NextSibling(const std::string& key) const = 0;
    virtual std::string Parent(const std::string& key) const = 0;
};

// The texts from the top-level node down to the node, joined by kTreePathSeparator.
std::string FullPath(const TreeView& tree, const std::string& key);

// Every key in tree order: a node before its children, children in their order.
std::vector<std::string> TreeOrder(const TreeView& tree);

}  // namespace velundra::platform
