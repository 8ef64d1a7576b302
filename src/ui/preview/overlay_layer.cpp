/*
 * Keeps the overlay's drawing in a QImage owned by the widget. paintEvent only draws that image.
 * Clear and resizeEvent keep it at the widget's size over key-colour fill, and PixelColour reads
 * it back. Mouse moves and presses are re-emitted as widget-local points; tracking is on, so moves
 * arrive without a button held.
 */
#include "ui/preview/overlay_layer.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/preview/button_states.h"

namespace velundra::ui {
namespace {

QColor KeyBlue() { return QColor::fromRgb(kOverlayKeyColour); }

}  // namespace

OverlayLayer::OverlayLayer(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // A 1×1 key-coloured image until the first resize or Clear, so Image() has pixels from
    // construction on.
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(KeyBlue());
}

void OverlayLayer::Clear() {
    // A hidden layer gets its resize event only when shown: size the image here.
    if (image_.size() != size().expandedTo(QSize(1, 1))) {
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    }
    image_.fill(KeyBlue());
    update();
}

std::uint32_t OverlayLayer::PixelColour(int x, int y) const {
    if (!image_.valid(x, y)) {
        return kOverlayKeyColour;
    }
    // Masks off the top byte that QImage::pixel fills with alpha, so the value compares directly
    // with kOverlayKeyColour.
    return image_.pixel(x, y) & 0xFFFFFFU;
}

void OverlayLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void OverlayLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (image_.size() == size()) {
        return;
    }
    // The old drawing goes to the top-left of a key-filled image. Growing keeps the old pixels and
    // fills the new area with key blue; shrinking crops the right and bottom.
    QImage resized(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    resized.fill(KeyBlue());
    QPainter painter(&resized);
    painter.drawImage(0, 0, image_);
    painter.end();
    image_ = resized;
}

void OverlayLayer::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved(event->position().toPoint());
}

void OverlayLayer::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(event->position().toPoint());
}

}  // namespace velundra::ui
