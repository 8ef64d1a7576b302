/*
 * Paints the asset tree's four 16-pixel icons with QPainter on a transparent pixmap. Each Draw
 * function works in a 16 by 16 coordinate box. TreePicture checks the indices, draws the normal
 * picture and, when a valid selected index is given, adds a second pixmap for the Selected mode.
 */
#include "ui/preview/tree_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velundra::ui {
namespace {

// Every drawing coordinate below assumes this 16-pixel square.
constexpr int kSize = 16;

// A strip of film: video that is no menu.
void DrawIntro(QPainter& p) {
    p.fillRect(QRectF(2, 1, 12, 14), QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // Sprocket holes run down both edges every 3 pixels, at y = 2, 5, 8, 11 and 14.
    for (int y = 2; y < 15; y += 3) {
        p.drawRect(QRectF(3, y, 1.5, 1.5));
        p.drawRect(QRectF(11.5, y, 1.5, 1.5));
    }
    p.fillRect(QRectF(5.5, 3, 5, 4), QColor(120, 170, 220));
    p.fillRect(QRectF(5.5, 9, 5, 4), QColor(120, 170, 220));
}

// A page of buttons, one highlighted: a menu.
void DrawMenu(QPainter& p) {
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(4, 4, 8, 2));
    p.setBrush(QColor(70, 110, 180));
    p.drawRect(QRectF(4, 7.5, 8, 2));
    p.drawRect(QRectF(4, 11, 8, 2));
}

// A padlock: a node whose mark cannot change.
void DrawLocked(QPainter& p) {
    p.setPen(QPen(QColor(110, 110, 110), 1.8));
    p.setBrush(Qt::NoBrush);
    // Qt angles count sixteenths of a degree, so 0 to 180*16 draws the upper half of the ellipse
    // as the shackle.
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(QColor(235, 185, 40));
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    p.setBrush(QColor(90, 60, 0));
    p.drawEllipse(QRectF(7, 9.5, 2, 2));
}

// A green play mark: the asset on show.
void DrawViewing(QPainter& p) {
    QPainterPath play;
    play.moveTo(4, 2);
    play.lineTo(14, 8);
    play.lineTo(4, 14);
    play.closeSubpath();
    p.setPen(QPen(QColor(0, 100, 0), 1));
    p.setBrush(QColor(40, 180, 40));
    p.drawPath(play);
}

QPixmap Picture(int index) {
    QPixmap pixmap(kSize, kSize);
    // The fill comes first because a new QPixmap's contents are undefined; an unknown index
    // therefore yields an empty transparent square.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 1: DrawIntro(painter); break;
    case 2: DrawMenu(painter); break;
    case 3: DrawLocked(painter); break;
    case 4: DrawViewing(painter); break;
    default: break;
    }
    // Painting is ended so the painter lets go of the pixmap before it is returned.
    painter.end();
    return pixmap;
}

}  // namespace

QIcon TreePicture(int picture, int selectedPicture) {
    // Indices outside 1 to 4 give a null icon; an invalid selected index only leaves out the
    // Selected pixmap, so the normal picture shows when selected too.
    if (picture < 1 || picture > 4) {
        return {};
    }
    QIcon icon(Picture(picture));
    if (selectedPicture >= 1 && selectedPicture <= 4) {
        icon.addPixmap(Picture(selectedPicture), QIcon::Selected);
    }
    return icon;
}

}  // namespace velundra::ui
