#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <optional>
#include <vector>

class QWidget;

namespace velundra::ui {

// The rows of a bitmap as rectangles, one per run of taken pixels in a row: with
// takeKeyPixels the pixels exactly of the key colour, else all others. A negative key colour
// means the colour of the top-left pixel; otherwise it is RGB 0x00BBGGRR.
std::vector<QRect> BitmapRuns(const QImage& bitmap, int keyColor, bool takeKeyPixels);

// The region of those runs; none when no pixel is taken (or the bitmap is empty).
std::optional<QRegion> GetBitmapRegion(const QImage& bitmap, int keyColor, bool takeKeyPixels);

// Cuts a widget to what it currently draws: every pixel that is not pure blue stays visible.
// With nothing left the widget becomes rectangular again.
void MakeControlTransparent(QWidget* control);

// The menu preview's overlay: with clear, the whole box is visible again; otherwise only its
// pixels that are not pure blue, refined once after the box has repainted under its new
// outline.
void SetOverlayRegion(QWidget* overlay, bool clear);

}  // namespace velundra::ui
