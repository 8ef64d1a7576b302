#include "ui/main/button_factory.h"

#include "ui/controls/button_control.h"

namespace velundra::ui {

lvButtons_H* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& toolTip) {
    lvButtons_H* button = MakeCommandButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    return button;
}

}  // namespace velundra::ui
