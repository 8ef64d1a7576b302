#include "ui/main/button_factory.h"

#include <QPushButton>

namespace velundra::ui {

QAbstractButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                            const QString& toolTip) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    return button;
}

}  // namespace velundra::ui
