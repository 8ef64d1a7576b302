/*
 * Implements the engine's tree interface on a QTreeWidget. Every node has a unique key, stored in
 * the item's data and in items_, which maps keys back to items. Changes to content, text, marks
 * and expansion made through the interface run under a ProgramChange guard, so itemChanged does
 * not pass them on as user clicks. A user's check toggle reaches TreeView1_NodeCheck by key. The
 * open state is kept in a data role, so Expanded reports what the engine or the user last set.
 */
#include "ui/main/source_tree_widget.h"

#include <QHeaderView>

#include "platform/tracer.h"
#include "reader/source_tree_checks.h"

namespace velundra::ui {
namespace {

constexpr int kKeyRole = Qt::UserRole;
// Whether the node is open as the engine and the user last left it: the view reports a
// node inside a closed one differently while it lays itself out.
constexpr int kExpandedRole = Qt::UserRole + 1;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Holds a flag for the lifetime of a change the program makes, so that the change raises
// no check event.
class ProgramChange {
public:
    // The previous value is saved and restored, so nested guards leave the flag as the outer one
    // set it.
    explicit ProgramChange(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~ProgramChange() { flag_ = old_; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

SourceTreeWidget::SourceTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeView1"));
    setColumnCount(1);
    header()->hide();
    connect(this, &QTreeWidget::itemChanged, this, &SourceTreeWidget::OnItemChanged);
    // The user opening or closing a node.
    for (auto signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed}) {
        // The signal is captured to tell an expand from a collapse.
        connect(this, signal, this, [this, signal](QTreeWidgetItem* item) {
            // Expansion done by SetExpanded is skipped, since it already stored the role; the
            // guard keeps this setData from reaching OnItemChanged as a click.
            if (!programChange_) {
                ProgramChange change(programChange_);
                item->setData(0, kExpandedRole, signal == &QTreeWidget::itemExpanded);
            }
        });
    }
}

void SourceTreeWidget::Clear() {
    ProgramChange change(programChange_);
    clear();
    // clear() deletes the items, so the map's pointers are dropped with them.
    items_.clear();
}

void SourceTreeWidget::Add(const std::string& parentKey, const std::string& key,
                           const std::string& text) {
    // An empty key is refused because KeyOf uses an empty string for no item.
    if (key.empty()) {
        throw VError(platform::kErrInvalidKey, "Invalid key");
    }
    if (items_.contains(key)) {
        throw VError(platform::kErrKeyNotUnique, "Key is not unique in collection: \"" + key + "\"");
    }
    // An unknown parent key makes At throw before anything is created, leaving the tree unchanged.
    QTreeWidgetItem* parent = parentKey.empty() ? nullptr : At(parentKey);
    ProgramChange change(programChange_);
    auto* item = new QTreeWidgetItem(QStringList{Q(text)});
    item->setData(0, kKeyRole, Q(key));
    // Each node starts with an unchecked box.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    if (parent != nullptr) {
        parent->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    items_.emplace(key, item);
}

bool SourceTreeWidget::Exists(const std::string& key) const {
    return items_.contains(key);
}

// Like every key accessor here, this throws VError through At for an unknown key.
std::string SourceTreeWidget::Text(const std::string& key) const {
    return At(key)->text(0).toStdString();
}

void SourceTreeWidget::SetText(const std::string& key, const std::string& text) {
    ProgramChange change(programChange_);
    At(key)->setText(0, Q(text));
}

bool SourceTreeWidget::Checked(const std::string& key) const {
    return At(key)->checkState(0) == Qt::Checked;
}

void SourceTreeWidget::SetChecked(const std::string& key, bool checked) {
    QTreeWidgetItem* item = At(key);
    ProgramChange change(programChange_);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool SourceTreeWidget::Expanded(const std::string& key) const {
    return At(key)->data(0, kExpandedRole).toBool();
}

void SourceTreeWidget::SetExpanded(const std::string& key, bool expanded) {
    QTreeWidgetItem* item = At(key);
    ProgramChange change(programChange_);
    // The role is stored before the view is opened or closed, under the guard, so the expand
    // handler leaves it alone.
    item->setData(0, kExpandedRole, expanded);
    item->setExpanded(expanded);
}

void SourceTreeWidget::Select(const std::string& key) {
    QTreeWidgetItem* item = At(key);
    // Selection changes no item data, so it needs no guard.
    setCurrentItem(item);
    scrollToItem(item);
}

std::string SourceTreeWidget::SelectedKey() const {
    return KeyOf(currentItem());
}

int SourceTreeWidget::ChildCount(const std::string& key) const {
    return At(key)->childCount();
}

std::string SourceTreeWidget::FirstChild(const std::string& key) const {
    if (key.empty()) {
        // An empty key asks for the first top-level node; an empty tree gives "".
        return KeyOf(topLevelItem(0));
    }
    QTreeWidgetItem* item = At(key);
    return item->childCount() > 0 ? KeyOf(item->child(0)) : std::string();
}

std::string SourceTreeWidget::NextSibling(const std::string& key) const {
    QTreeWidgetItem* item = At(key);
    QTreeWidgetItem* parent = item->parent();
    if (parent != nullptr) {
        // Past the last child, child() returns null and KeyOf gives "", which ends a walk over
        // siblings.
        return KeyOf(parent->child(parent->indexOfChild(item) + 1));
    }
    return KeyOf(topLevelItem(indexOfTopLevelItem(item) + 1));
}

std::string SourceTreeWidget::Parent(const std::string& key) const {
    // A top-level node has no parent item, so its parent key is "".
    return KeyOf(At(key)->parent());
}

QTreeWidgetItem* SourceTreeWidget::At(const std::string& key) const {
    auto it = items_.find(key);
    if (it == items_.end()) {
        throw VError(platform::kErrNoSuchNode, "Element not found: \"" + key + "\"");
    }
    return it->second;
}

std::string SourceTreeWidget::KeyOf(const QTreeWidgetItem* item) const {
    return item != nullptr ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

void SourceTreeWidget::OnItemChanged(QTreeWidgetItem* item, int column) {
    // Text changes and the program's own marks are no clicks.
    if (programChange_ || column != 0) {
        return;
    }
    const std::string key = KeyOf(item);
    // Items whose key is unknown to the map are ignored.
    if (!key.empty() && items_.contains(key)) {
        TreeView1_NodeCheck(key);
    }
}

}  // namespace velundra::ui
