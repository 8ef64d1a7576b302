#pragma once

#include <QString>

#include "ui/controls/button_picture.h"

namespace velundra::ui {

// The pictures of the command and link switches: 1 and 2 command display off and on, 3 and
// 4 link display off and on.
ButtonPicture ActionPicture(int index);

// The command of the last hit button, from the popup item that shows it.
QString CommandOfCaption(QString caption);

}  // namespace velundra::ui
