#pragma once

#include <QString>

class QObject;
class QWidget;

namespace velundra::ui {

// Puts a caption on a control of whatever kind: a button's or label's text, a frame's or
// menu's title, a menu item's text, a settings page's tab, a window's title. False for an
// object that shows no caption.
bool SetWidgetCaption(QObject* control, const QString& caption);

// The caption a control shows now, as SetWidgetCaption would set it (empty for none).
QString WidgetCaption(QObject* control);

// The named control inside a window, the window itself for an empty name; nullptr when
// there is none. Menu items (actions) are found too.
QObject* FindControl(QWidget* window, const QString& name);

}  // namespace velundra::ui
