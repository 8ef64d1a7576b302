/*
 * Builds the notification-area icon from a TrayMenu. The constructor turns each item into a menu
 * action and marks the default item bold. A click on an action is forwarded, queued, as MenuClick
 * with the item's index and key. The constructor then draws the icon and shows it. A double click
 * reported through activated shows the last logged task in a balloon. The icon is a Qt child of
 * this object, while the menu has no parent and is deleted by the destructor after the icon is
 * hidden.
 */
#include "ui/main/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "core/log_writers.h"

namespace velundra::ui {
namespace {

// A disc: the program ships no image files.
QIcon DiscIcon() {
    // Drawn at run time on a transparent 32-pixel square: a 28-pixel blue disc inset 2 pixels,
    // with an 8-pixel light hub centred at 16,16.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(70, 110, 190));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    painter.setBrush(QColor(235, 235, 235));
    painter.drawEllipse(12, 12, 8, 8);
    return QIcon(pixmap);
}

}  // namespace

SysTray::SysTray(const TrayMenu& menu, QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(this)), menu_(new QMenu()) {
    setObjectName(QStringLiteral("frmSysTray"));
    menu_->setObjectName(QStringLiteral("mnuPopup"));
    const std::vector<TrayMenu::Item>& items = menu.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu_->addAction(QString::fromStdString(items[i].caption));
        // Index and key are captured by value, so each action emits its own pair.
        const int index = static_cast<int>(i);
        const QString key = QString::fromStdString(items[i].key);
        action->setObjectName(QStringLiteral("mnuSysTray%1").arg(index));
        if (index == menu.DefaultMenuIndex()) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            menu_->setDefaultAction(action);
        }
        // Queued: the handler may close the icon, and with it the menu that is still
        // delivering this click.
        connect(
            action, &QAction::triggered, this, [this, index, key] { emit MenuClick(index, key); },
            Qt::QueuedConnection);
    }
    icon_->setIcon(DiscIcon());
    icon_->setToolTip(QStringLiteral("Velundra"));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, &SysTray::Activated);
    icon_->show();
}

SysTray::~SysTray() {
    icon_->hide();
    delete menu_;
}

void SysTray::Activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) {
        icon_->showMessage(QString(), QString::fromStdString(LastLogTask),
                           QSystemTrayIcon::Information, kTrayBalloonMilliseconds);
    }
}

}  // namespace velundra::ui
