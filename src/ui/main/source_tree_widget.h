#pragma once

#include <QTreeWidget>
#include <string>
#include <unordered_map>

#include "platform/tree_view.h"

namespace velundra::ui {

// The source tree (TreeView1) as the engine's tree: nodes with check boxes, named by keys.
// Marks the engine sets raise no check event; a user's toggle of a check box runs the
// reader's TreeView1_NodeCheck after the mark has changed.
class SourceTreeWidget final : public QTreeWidget, public platform::TreeView {
    Q_OBJECT

public:
    explicit SourceTreeWidget(QWidget* parent);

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

private:
    QTreeWidgetItem* At(const std::string& key) const;
    std::string KeyOf(const QTreeWidgetItem* item) const;
    void OnItemChanged(QTreeWidgetItem* item, int column);

    std::unordered_map<std::string, QTreeWidgetItem*> items_;
    bool programChange_{false};
};

}  // namespace velundra::ui
