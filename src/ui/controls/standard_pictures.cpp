/*
 * Turns each StandardPicture into a square icon image of the requested size. The four preview
 * switches, commands and links each off or on, are painted here on a 16-unit grid scaled to the
 * size. Every other picture is looked up by its freedesktop name in the desktop's icon theme,
 * falls back to the style's standard icon when the theme has none, and is painted into a
 * transparent square. Both paths start from the same transparent image, so pixels a picture leaves
 * unpainted stay see-through.
 */
#include "ui/controls/standard_pictures.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace velundra::ui {
namespace {

struct ThemeIcon {
    const char* name;  // the freedesktop icon name
    QStyle::StandardPixmap fallback;
};

// Only the theme-backed pictures reach this; the drawn switches are handled in
// StandardButtonPicture before it is called, and they land on the default.
ThemeIcon ThemeIconOf(StandardPicture which) {
    switch (which) {
    case StandardPicture::Play: return {"media-playback-start", QStyle::SP_MediaPlay};
    case StandardPicture::Pause: return {"media-playback-pause", QStyle::SP_MediaPause};
    case StandardPicture::Stop: return {"media-playback-stop", QStyle::SP_MediaStop};
    case StandardPicture::SeekForward: return {"media-seek-forward", QStyle::SP_MediaSeekForward};
    case StandardPicture::SeekBackward: return {"media-seek-backward", QStyle::SP_MediaSeekBackward};
    case StandardPicture::SkipForward: return {"media-skip-forward", QStyle::SP_MediaSkipForward};
    case StandardPicture::SkipBackward: return {"media-skip-backward", QStyle::SP_MediaSkipBackward};
    case StandardPicture::ArrowUp: return {"go-up", QStyle::SP_ArrowUp};
    case StandardPicture::ArrowDown: return {"go-down", QStyle::SP_ArrowDown};
    case StandardPicture::ArrowLeft: return {"go-previous", QStyle::SP_ArrowLeft};
    case StandardPicture::ArrowRight: return {"go-next", QStyle::SP_ArrowRight};
    case StandardPicture::OpenFolder: return {"folder-open", QStyle::SP_DirOpenIcon};
    case StandardPicture::Reload: return {"view-refresh", QStyle::SP_BrowserReload};
    case StandardPicture::Undo: return {"edit-undo", QStyle::SP_DialogResetButton};
    case StandardPicture::Exit: return {"application-exit", QStyle::SP_DialogCloseButton};
    default: return {nullptr, QStyle::SP_CustomBase};
    }
}

// Premultiplied ARGB filled with transparent, so only what is painted afterwards is opaque.
QImage Blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A picture drawn on a 16 x 16 grid, scaled to its size.
template <class Draw>
QImage Drawn(int size, Draw draw) {
    QImage image = Blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the image: for size 32 each unit is 2 pixels, and for size 16
    // units and pixels match.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    // The painter is closed before the image is returned, so the drawing is finished.
    painter.end();
    return image;
}

// Button commands shown as text: three lines of text on a note, coloured when on.
QImage CommandsPicture(int size, bool on) {
    return Drawn(size, [on](QPainter& painter) {
        painter.setPen(QPen(on ? QColor(0, 90, 170) : QColor(110, 110, 110), 1));
        painter.setBrush(on ? QColor(255, 245, 170) : QColor(235, 235, 235));
        // At a scale of 1 the half-unit offsets put the 1-wide pen exactly on one row or column of
        // pixels, so the edges stay sharp.
        painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        painter.setPen(QPen(on ? QColor(0, 60, 130) : QColor(140, 140, 140), 1.5));
        for (double y : {5.0, 8.0, 11.0}) {
            // The third line, at y 11, stops at x 9 instead of 12, like the short last line of a
            // paragraph.
            painter.drawLine(QPointF(4, y), QPointF(y == 11.0 ? 9 : 12, y));
        }
    });
}

// Links between buttons: two buttons joined by an arrow, coloured when on.
QImage LinksPicture(int size, bool on) {
    return Drawn(size, [on](QPainter& painter) {
        painter.setPen(QPen(on ? QColor(170, 0, 0) : QColor(110, 110, 110), 1));
        painter.setBrush(on ? QColor(255, 200, 200) : QColor(235, 235, 235));
        painter.drawRect(QRectF(1.5, 1.5, 6, 4));
        painter.drawRect(QRectF(8.5, 10.5, 6, 4));
        const QColor arrow = on ? QColor(0, 120, 0) : QColor(140, 140, 140);
        painter.setPen(QPen(arrow, 1.5));
        // The arrow's shaft goes down from under the top-left box, then right towards the
        // bottom-right box.
        painter.drawLine(QPointF(4.5, 6), QPointF(4.5, 12.5));
        painter.drawLine(QPointF(4.5, 12.5), QPointF(7.5, 12.5));
        QPainterPath head;
        // A filled triangle with its tip at x 8, just left of the lower box's edge at 8.5,
        // pointing right.
        head.moveTo(8, 12.5);
        head.lineTo(5.5, 10.5);
        head.lineTo(5.5, 14.5);
        head.closeSubpath();
        painter.fillPath(head, arrow);
    });
}

}  // namespace

ButtonPicture StandardButtonPicture(StandardPicture which, int size) {
    switch (which) {
    case StandardPicture::CommandsOff: return ButtonPicture::Icon(CommandsPicture(size, false));
    case StandardPicture::CommandsOn: return ButtonPicture::Icon(CommandsPicture(size, true));
    case StandardPicture::LinksOff: return ButtonPicture::Icon(LinksPicture(size, false));
    case StandardPicture::LinksOn: return ButtonPicture::Icon(LinksPicture(size, true));
    // Every other picture falls through to the theme lookup.
    default: break;
    }
    const ThemeIcon theme = ThemeIconOf(which);
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(theme.name));
    // A theme without the name gives a null icon, and then the toolkit's own standard icon is
    // used.
    if (icon.isNull()) {
        icon = QApplication::style()->standardIcon(theme.fallback);
    }
    QImage image = Blank(size);
    QPainter painter(&image);
    // QIcon::paint scales the icon into the whole square.
    icon.paint(&painter, QRect(0, 0, size, size));
    painter.end();
    return ButtonPicture::Icon(image);
}

}  // namespace velundra::ui
