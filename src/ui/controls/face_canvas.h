#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <optional>

#include "ui/controls/button_geometry.h"

namespace velundra::ui {

// An off-screen image with the drawing calls the button faces are made of, each exact to the
// pixel and each kept inside the clip region while one is set. Colours are RGB 0x00BBGGRR.
class FaceCanvas {
public:
    // A new black image of the size; the clip region is removed.
    void Create(int width, int height);
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    // No region removes clipping.
    void SetClip(const std::optional<QRegion>& clip) { clip_ = clip; }
    const std::optional<QRegion>& Clip() const { return clip_; }

    // The rectangle (x1, y1)-(x2, y2), right and bottom exclusive, filled with its outline in
    // the fill colour.
    void DrawRect(int x1, int y1, int x2, int y2, int fill);
    void SetPixel(int x, int y, int color);
    int PixelAt(int x, int y) const;
    // A one-pixel line from one point towards the other, the end point itself not painted.
    void Line(QPoint from, QPoint to, int color);
    // The one-pixel border of region.
    void FrameRegion(const QRegion& region, int color);
    // Bands from start to end colour: columns for gradient modes 1 and 2, rows for 3 and 4,
    // reversed for the even modes; bands 2 pixels wide when the face spans more than a
    // quarter of the screen.
    void DrawGradient(int gradientMode, int start, int end, QSize screen);
    // Text in box with the alignment (0 left, 1 right, 2 centred), words wrapped, line feeds
    // kept, "&" marking the access key; nothing outside the box.
    void DrawText(const Box& box, int captionAlign, const QString& text, const QFont& font,
                  int color);
    // The image at the box's top-left corner, drawn width x height, its key colour (its
    // top-left pixel) left out.
    void TransparentBlit(const Box& target, const QImage& image, int width, int height);
    // An icon (an image with alpha) drawn width x height at the top-left of box.
    void DrawIcon(const Box& target, const QImage& icon, int width, int height);
    // The picture of a disabled button: where scratch's bit is 1 the face keeps its bit, where
    // it is 0 the bit of grey is taken.
    void CombineGreyed(const QImage& scratch, QPoint at);
    // The dotted focus rectangle: every other pixel of the box's border inverted.
    void DrawFocusRect(const Box& box);

private:
    bool Visible(int x, int y) const;

    QImage image_;
    std::optional<QRegion> clip_;
};

}  // namespace velundra::ui
