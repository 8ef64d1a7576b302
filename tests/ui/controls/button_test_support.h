#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <string>
#include <vector>

#include "support/qt_application.h"
#include "ui/controls/button_colors.h"
#include "ui/controls/button_control.h"

namespace velundra::testing {

// Every event a button raises, in order, as "MouseDown 1", "Click", "Value 1" (Value set, as
// its setter tells the host)...; mouse moves only when asked for, values unless told not to.
class ButtonEventLog {
public:
    explicit ButtonEventLog(ui::lvButtons_H* button, bool moves = false, std::string prefix = {},
                            bool values = true)
        : prefix_(std::move(prefix)) {
        using B = ui::lvButtons_H;
        auto add = [this](const std::string& entry) { entries.push_back(prefix_ + entry); };
        QObject::connect(button, &B::MouseDown, button,
                         [add](int b, int, float, float) { add("MouseDown " + std::to_string(b)); });
        QObject::connect(button, &B::MouseUp, button,
                         [add](int b, int, float, float) { add("MouseUp " + std::to_string(b)); });
        if (moves) {
            QObject::connect(button, &B::MouseMove, button,
                             [add](int, int, float, float) { add("MouseMove"); });
        }
        QObject::connect(button, &B::KeyDown, button,
                         [add](int k, int) { add("KeyDown " + std::to_string(k)); });
        QObject::connect(button, &B::KeyPress, button,
                         [add](int c) { add("KeyPress " + std::to_string(c)); });
        QObject::connect(button, &B::KeyUp, button,
                         [add](int k, int) { add("KeyUp " + std::to_string(k)); });
        QObject::connect(button, &B::MouseOnButton, button,
                         [add](bool on) { add(on ? "MouseOnButton 1" : "MouseOnButton 0"); });
        QObject::connect(button, &B::Click, button, [add] { add("Click"); });
        QObject::connect(button, &B::DoubleClick, button,
                         [add](int b) { add("DoubleClick " + std::to_string(b)); });
        if (values) {
            QObject::connect(button, &B::PropertyChanged, button, [add, button](const QString& key) {
                if (key == QLatin1String("Value")) {
                    add(button->Value() ? "Value 1" : "Value 0");
                }
            });
        }
    }

    std::vector<std::string> entries;

private:
    std::string prefix_;
};

// A mouse move sent straight to the widget, as the window system delivers one.
inline void MoveMouse(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)),
                     Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A key event sent to the widget through the application, shortcuts left aside.
inline void SendKey(QWidget* widget, QEvent::Type type, Qt::Key key, const QString& text = {},
                    bool autoRepeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(widget, &event);
}

// What the widget shows, as RGB 0x00BBGGRR; -1 where its outline leaves the pixel out.
inline int Shown(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return qAlpha(pixel) == 0 ? -1 : ui::FromQRgb(pixel);
}

// The widget as rendered, the pixels its outline (mask) leaves out made transparent.
inline QImage Grab(QWidget* widget) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion outline = widget->mask();
    if (!outline.isEmpty()) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!outline.contains(QPoint(x, y))) {
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
                }
            }
        }
    }
    return image;
}

// The pixels of exactly that colour within the widget's image: their bounding box.
inline QRect BoundsOf(const QImage& image, int color) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Shown(image, x, y) == color) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Shows a window and makes it the active one, so that focus moves as a user's would.
inline bool ShowActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000);
}

}  // namespace velundra::testing
