#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/tree_view.h"

namespace velundra::platform {

// A tree held in memory: the do-nothing view's tree and the tests' stand-in for the
// window's tree. Keys compare exactly.
class MemoryTree final : public TreeView {
public:
    void Clear() override;
    void Add(const std::string& parentKey, const std::string& key,
             const std::string& text) override;
    bool Exists(const std::string& key) const override;

    std::string Text(const std::string& key) const override;
    void SetText(const std::string& key, const std::string& text) override;
    bool Checked(const std::string& key) const override;
    void SetChecked(const std::string& key, bool checked) override;
    bool Expanded(const std::string& key) const override;
    void SetExpanded(const std::string& key, bool expanded) override;

    void Select(const std::string& key) override;
    std::string SelectedKey() const override;

    int ChildCount(const std::string& key) const override;
    std::string FirstChild(const std::string& key) const override;
    std::string NextSibling(const std::string& key) const override;
    std::string Parent(const std::string& key) const override;

    // What a user's click on a check box does: the mark flips, then the check event runs.
    void UserToggle(const std::string& key);
    // The tree's check event; raised only by UserToggle.
    std::function<void(const std::string& key)> onNodeCheck;

    // How often a node was scrolled into view (each Select).
    int scrolls{0};

private:
    struct Node {
        std::string key;
        std::string text;
        std::string parent;
        std::vector<std::string> children;
        bool checked{false};
        bool expanded{false};
    };

    Node& At(const std::string& key);
    const Node& At(const std::string& key) const;
    const std::vector<std::string>& SiblingsOf(const Node& node) const;

    std::unordered_map<std::string, Node> nodes_;
    std::vector<std::string> topLevel_;
    std::string selected_;
};

}  // namespace velundra::platform
