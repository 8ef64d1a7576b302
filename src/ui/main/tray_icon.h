#pragma once

#include <QObject>
#include <QSystemTrayIcon>

#include "ui/main/tray_menu.h"

class QMenu;

namespace velundra::ui {

// The icon in the desktop's notification area that stands in for the hidden main window
// during a job: its tip names the program, a double click shows the task running in a
// balloon, and its popup menu (right button) raises MenuClick with the item's index and key.
// The icon goes when the object does.
class SysTray final : public QObject {
    Q_OBJECT

public:
    SysTray(const TrayMenu& menu, QObject* parent);
    ~SysTray() override;

    QSystemTrayIcon& Icon() { return *icon_; }
    QMenu& Menu() { return *menu_; }
    // The shell's notice of a click on the icon: a double click with either button shows the
    // balloon; a single click does nothing (the menu opens on the right button by itself).
    void Activated(QSystemTrayIcon::ActivationReason reason);

signals:
    void MenuClick(int index, const QString& key);

private:
    QSystemTrayIcon* icon_;
    QMenu* menu_;
};

// How long the balloon with the task stays, in milliseconds.
inline constexpr int kTrayBalloonMilliseconds = 30000;

}  // namespace velundra::ui
