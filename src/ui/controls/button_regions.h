#pragma once

#include <QImage>
#include <QRegion>
#include <optional>

namespace velundra::ui {

// The outline of the rectangular and slanted shapes (0 to 3) of a face width x height with
// slant s, less the corner pixels that the face style rounds off.
QRegion SlantedShapeRegion(int buttonShape, int buttonStyle, bool enabled, int width,
                           int height, int slant);

// The ellipse inscribed in (left, top, right, bottom), right and bottom exclusive: a pixel
// belongs to it when its centre lies inside.
QRegion EllipticRegion(int left, int top, int right, int bottom);

// The one-pixel border of a region: its pixels with a neighbour (left, right, above or below)
// outside it.
QRegion RegionFrame(const QRegion& region);

// The key colour of a picture: its top-left pixel, RGB 0x00BBGGRR.
int KeyColorOf(const QImage& image);

// Makes every pixel within 3 of the key colour in each channel exactly the key colour. With
// regions given, cuts each row's run of key pixels out of window, and the same run grown by 1
// and by 2 pixels on every side out of inner and innermost.
void KeyOutPicture(QImage& image, QRegion* window, QRegion* inner, QRegion* innermost);

}  // namespace velundra::ui
