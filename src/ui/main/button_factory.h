#pragma once

#include <QString>

#include "ui/controls/standard_pictures.h"

class QWidget;

namespace velundra::ui {

class lvButtons_H;

// Every command button of the main window is made here: the system's owner-drawn command
// button, named for the engine and the tests (object name), with its caption and tool tip.
lvButtons_H* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& toolTip = {});
// A button that shows a picture, centred, and no caption; the tool tip says what it does.
lvButtons_H* MakePictureButton(QWidget* parent, const char* name, StandardPicture picture,
                               const QString& toolTip);

}  // namespace velundra::ui
