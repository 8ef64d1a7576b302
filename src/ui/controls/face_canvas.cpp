/*
 * Keeps an offscreen RGB32 image on which a button face is composed, plus an optional clip region.
 * Colours travel as ints and are converted to and from QRgb at each write or read. Per-pixel
 * writers go through Visible, so points outside the image or clip are dropped, while the
 * QPainter-based drawers hand the clip to the painter. Create must run first: it sizes the image,
 * fills it black and clears the clip.
 */
#include "ui/controls/face_canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "ui/controls/button_colors.h"
#include "ui/controls/button_regions.h"

namespace velundra::ui {
namespace {

QRgb ToQRgb(int color) { return qRgb(RedOf(color), GreenOf(color), BlueOf(color)); }

}  // namespace

void FaceCanvas::Create(int width, int height) {
    // Negative sizes clamp to 0, giving a null image, which later drawers reject or skip.
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image_.fill(Qt::black);
    // Recreating the canvas always drops any earlier clip.
    clip_.reset();
}

bool FaceCanvas::Visible(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) {
        return false;
    }
    return !clip_ || clip_->contains(QPoint(x, y));
}

// Right and bottom are exclusive after the corners are ordered. For example, DrawRect(5, 5, 2, 8)
// fills x from 2 to 4 and y from 5 to 7. A zero width or height draws nothing.
void FaceCanvas::DrawRect(int x1, int y1, int x2, int y2, int fill) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    if (x2 == x1 || y2 == y1 || image_.isNull()) {
        return;
    }
    QPainter painter(&image_);
    if (clip_) {
        painter.setClipRegion(*clip_);
    }
    painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), QColor::fromRgb(ToQRgb(fill)));
}

void FaceCanvas::SetPixel(int x, int y, int color) {
    if (Visible(x, y)) {
        image_.setPixel(x, y, ToQRgb(color));
    }
}

// Returns -1 for points off the image; the clip is ignored when reading.
int FaceCanvas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) {
        return -1;
    }
    return FromQRgb(image_.pixel(x, y));
}

// The end point is never drawn, and from == to draws nothing. Traced for (0,0) to (3,1): dx = 3,
// dy = -1, error = 2, which draws (0,0), (1,0) and (2,1), then stops at (3,1).
void FaceCanvas::Line(QPoint from, QPoint to, int color) {
    // Bresenham's walk from the start, stopping before the end point.
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    while (x != to.x() || y != to.y()) {
        SetPixel(x, y, color);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void FaceCanvas::FrameRegion(const QRegion& region, int color) {
    const QRgb pixel = ToQRgb(color);
    // QRect right and bottom are inclusive, hence the <= bounds.
    for (const QRect& rect : RegionFrame(region)) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (Visible(x, y)) {
                    image_.setPixel(x, y, pixel);
                }
            }
        }
    }
}

// Modes 1 and 2 lay bands across the width, and the rest down the height. Odd modes run from start
// to end, and even modes run reversed.
void FaceCanvas::DrawGradient(int mode, int start, int end, QSize screen) {
    const bool columns = mode == 1 || mode == 2;
    const int n = columns ? Width() : Height();
    const int d = columns ? screen.width() : screen.height();
    if (n <= 0) {
        return;
    }
    // When the screen is under 4 times the canvas size, bands become 2 pixels wide with half as
    // many colours. For example, width 600 on a 1920 screen gives 3, so there are 300 bands of 2
    // pixels. Width 100 gives 19, so there are 100 single-pixel bands.
    const bool wide = d / n < 4;
    const int step = wide ? 2 : 1;
    const int count = wide ? n / 2 : n;
    const std::vector<int> list = BlendColors(count, start, end);
    Box band = columns ? Box{0, 0, step, Height()} : Box{0, 0, Width(), step};
    for (int i = 0; i < count; ++i) {
        const int color = (mode % 2 == 1) ? list[static_cast<std::size_t>(i)]
                                          : list[static_cast<std::size_t>(count - 1 - i)];
        DrawRect(band.left, band.top, band.right, band.bottom, color);
        band = columns ? band.Moved(step, 0) : band.Moved(0, step);
    }
}

void FaceCanvas::DrawText(const Box& box, int captionAlign, const QString& text,
                          const QFont& font, int color) {
    if (image_.isNull() || box.Width() <= 0 || box.Height() <= 0) {
        return;
    }
    const QRect rect(box.left, box.top, box.Width(), box.Height());
    int flags = Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Alignment 0 is left and 1 is right; any other value centres the text.
    flags |= captionAlign == 0 ? Qt::AlignLeft : captionAlign == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    QPainter painter(&image_);
    // Text is clipped to the box, intersected with the canvas clip when one is set.
    painter.setClipRegion(clip_ ? (*clip_ & QRegion(rect)) : QRegion(rect));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(ToQRgb(color)));
    painter.drawText(rect, flags, text);
}

void FaceCanvas::TransparentBlit(const Box& target, const QImage& image, int width, int height) {
    if (image.isNull() || width <= 0 || height <= 0) {
        return;
    }
    // The target box bounds what is copied; a larger drawn size shrinks to fit, aspect kept.
    const int targetWidth = target.right != 0 ? target.Width() : width;
    const int targetHeight = target.bottom != 0 ? target.Height() : height;
    if (width > targetWidth || height > targetHeight) {
        const float scale = std::min(static_cast<float>(targetWidth) / static_cast<float>(width),
                                     static_cast<float>(targetHeight) / static_cast<float>(height));
        width = RoundHalfEven(static_cast<double>(width * scale));
        height = RoundHalfEven(static_cast<double>(height * scale));
    }
    const int key = KeyColorOf(image);
    const int shownWidth = std::min(width, targetWidth);
    const int shownHeight = std::min(height, targetHeight);
    for (int y = 0; y < shownHeight; ++y) {
        // Nearest-neighbour sampling: each target pixel maps back proportionally into the source
        // image.
        const int sy = y * image.height() / height;
        for (int x = 0; x < shownWidth; ++x) {
            const int sx = x * image.width() / width;
            const int color = FromQRgb(image.pixel(sx, sy));
            // Only pixels exactly equal to the key are skipped, so near-key pixels show unless
            // KeyOutPicture snapped them first.
            if (color != key) {
                SetPixel(target.left + x, target.top + y, color);
            }
        }
    }
}

void FaceCanvas::DrawIcon(const Box& target, const QImage& icon, int width, int height) {
    if (icon.isNull() || width <= 0 || height <= 0 || image_.isNull()) {
        return;
    }
    QPainter painter(&image_);
    if (clip_) {
        painter.setClipRegion(*clip_);
    }
    // The icon is scaled to width x height with no key-colour transparency.
    painter.drawImage(QRect(target.left, target.top, width, height), icon);
}

void FaceCanvas::CombineGreyed(const QImage& scratch, QPoint at) {
    for (int y = 0; y < scratch.height(); ++y) {
        for (int x = 0; x < scratch.width(); ++x) {
            const int px = at.x() + x;
            const int py = at.y() + y;
            if (!Visible(px, py)) {
                continue;
            }
            const int source = FromQRgb(scratch.pixel(x, y));
            const int face = FromQRgb(image_.pixel(px, py));
            // Each scratch bit that is set keeps the face bit, and each clear bit takes the grey
            // bit instead. So a white scratch pixel keeps the face, and a black one becomes
            // exactly kGrey.
            image_.setPixel(px, py, ToQRgb((face & source) | (kGrey & ~source & 0xFFFFFF)));
        }
    }
}

void FaceCanvas::DrawFocusRect(const Box& box) {
    auto invert = [&](int x, int y) {
        // Only pixels where x + y is even are inverted, giving a dotted line. XOR means drawing
        // the same box twice restores it.
        if ((x + y) % 2 == 0 && Visible(x, y)) {
            image_.setPixel(x, y, image_.pixel(x, y) ^ 0x00FFFFFFU);
        }
    };
    const int width = box.Width();
    const int height = box.Height();
    if (width <= 0 || height <= 0) {
        return;
    }
    for (int x = box.left; x < box.right; ++x) {
        invert(x, box.top);
        if (height > 1) {
            invert(x, box.bottom - 1);
        }
    }
    // The side loops skip the top and bottom rows, which the row loop has already inverted, so no
    // corner is flipped twice.
    for (int y = box.top + 1; y < box.bottom - 1; ++y) {
        invert(box.left, y);
        if (width > 1) {
            invert(box.right - 1, y);
        }
    }
}

}  // namespace velundra::ui
