/*
 * Widget that paints the latest video frame stretched over its whole area. Show copies a new frame
 * in and asks for a repaint, Clear drops it, and paintEvent fills black while no image is held.
 */
#include "ui/preview/video_picture.h"

#include <QPainter>

#include "formats/asset_player.h"

namespace velundra::ui {

VideoPicture::VideoPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("VideoPicture");
    // paintEvent covers every pixel itself, black or image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPicture::Show(const VideoImage& image) {
    // frame_ skips repeats of the frame on show; Clear resets it to -1 and nulls the image, so the
    // next valid image always shows.
    if (image.width <= 0 || image.height <= 0 || (image.frame == frame_ && !image_.isNull())) {
        return;
    }
    frame_ = image.frame;
    // A copy: the player's buffer is overwritten by the next picture.
    image_ = QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                    image.width * 4, QImage::Format_RGB32)
                 .copy();
    update();
}

void VideoPicture::Clear() {
    image_ = QImage();
    frame_ = -1;
    update();
}

void VideoPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

}  // namespace velundra::ui
