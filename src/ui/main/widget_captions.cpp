/*
 * Sets and reads the caption of a control chosen by its runtime type with qobject_cast, and finds
 * a control by object name inside a window. Texts that Qt scans for shortcut letters (actions,
 * menus, buttons, tabs) get each & doubled so it shows as itself, and WidgetCaption undoes the
 * doubling for buttons.
 */
#include "ui/main/widget_captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

#include "ui/controls/button_control.h"

namespace velundra::ui {
namespace {

// "&" marks a shortcut letter in Qt; the captions mean the character itself.
QString Literal(const QString& caption) {
    QString text = caption;
    // For example "Save & Exit" becomes "Save && Exit".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

bool SetWidgetCaption(QObject* control, const QString& caption) {
    // The first matching type wins, so the order matters: QMenu and QAbstractButton are widgets
    // and must be caught before the general QWidget branch at the end.
    if (auto* button = qobject_cast<lvButtons_H*>(control)) {
        button->SetCaption(caption);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(Literal(caption));
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(Literal(caption));
    } else if (auto* abstractButton = qobject_cast<QAbstractButton*>(control)) {
        abstractButton->setText(Literal(caption));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(caption);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(caption);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        // A settings page shows its title on its tab.
        auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
        auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs != nullptr && tabs->indexOf(widget) >= 0) {
            tabs->setTabText(tabs->indexOf(widget), Literal(caption));
        } else if (widget->isWindow()) {
            widget->setWindowTitle(caption);
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

QString WidgetCaption(QObject* control) {
    if (auto* button = qobject_cast<lvButtons_H*>(control)) {
        return button->Caption();
    }
    if (auto* abstractButton = qobject_cast<QAbstractButton*>(control)) {
        return abstractButton->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    // Actions, menus, edits, frames, tabs and windows are not read back and give an empty string.
    return {};
}

QObject* FindControl(QWidget* window, const QString& name) {
    if (name.isEmpty()) {
        return window;
    }
    // findChild searches all descendants; a widget of that name is preferred over an action with
    // the same name.
    if (auto* widget = window->findChild<QWidget*>(name)) {
        return widget;
    }
    return window->findChild<QAction*>(name);
}

}  // namespace velundra::ui
