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

lvButtons_H* MakePictureButton(QWidget* parent, const char* name, StandardPicture picture,
                               const QString& toolTip) {
    lvButtons_H* button = MakeButton(parent, name, QString(), toolTip);
    button->DelayDrawing(true);
    // Placed above an empty caption, the picture sits in the middle of the face.
    button->SetPictureAlign(4);
    button->SetPicture(StandardButtonPicture(picture));
    button->DelayDrawing(false);
    // A picture's size, not the width of a column of captioned buttons.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace velundra::ui
