/*
 * Looks up a container's option group among its direct children only; with create it makes one
 * parented to the container, which then owns and deletes it.
 */
#include "ui/controls/option_group.h"

#include <QWidget>

namespace velundra::ui {

OptionGroup::OptionGroup(QWidget* container) : QObject(container) {}

OptionGroup* OptionGroup::Of(QWidget* container, bool create) {
    if (container == nullptr) {
        return nullptr;
    }
    auto* group = container->findChild<OptionGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (group == nullptr && create) {
        group = new OptionGroup(container);
    }
    return group;
}

}  // namespace velundra::ui
