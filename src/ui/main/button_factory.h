#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace velundra::ui {

// Every command button of the main window is made here, named for the engine and the
// tests (object name), with its caption and tool tip.
QAbstractButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                            const QString& toolTip = {});

}  // namespace velundra::ui
