/*
 * Builds the pixel masks that shape a button face: straight or slanted outlines with
 * style-dependent corner pixels removed, inscribed ellipses scanned row by row, the one-pixel
 * border of any region, and masks carved from a picture by its key colour. The functions share no
 * state, and each returns a fresh region except KeyOutPicture. KeyOutPicture reads the key through
 * KeyColorOf, snaps near-key pixels of the image in place, and subtracts the key runs from the
 * caller's regions in the same pass. It never adds to those regions, and a null pointer skips that
 * cut.
 */
#include "ui/controls/button_regions.h"

#include <QPolygon>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ui/controls/button_colors.h"

namespace velundra::ui {
namespace {

// Winding fill fills the whole triangle whatever the order of its three points.
QRegion Triangle(QPoint a, QPoint b, QPoint c) {
    return QRegion(QPolygon({a, b, c}), Qt::WindingFill);
}

QRegion Pixel(int x, int y) { return QRegion(x, y, 1, 1); }

}  // namespace

// Shape 1 slants the left edge so the bottom starts s pixels in, shape 2 slants the right edge so
// the top ends s pixels short, shape 3 does both, and any other value gives a plain rectangle.
// Every polygon reaches w + 1 and h + 1. For example, shape 1 with w = 100, h = 20 and s = 10
// gives the points (0,0), (10,21), (101,21), (101,0).
QRegion SlantedShapeRegion(int shape, int style, bool enabled, int w, int h, int s) {
    QRegion region;
    switch (shape) {
    case 1:
        region = QRegion(QPolygon({{0, 0}, {s, h + 1}, {w + 1, h + 1}, {w + 1, 0}}), Qt::WindingFill);
        break;
    case 2:
        region = QRegion(QPolygon({{0, 0}, {0, h + 1}, {w + 1, h + 1}, {w - s + 1, 0}}),
                         Qt::WindingFill);
        break;
    case 3:
        region = QRegion(QPolygon({{0, 0}, {s, h + 1}, {w + 1, h + 1}, {w - s + 1, 0}}),
                         Qt::WindingFill);
        break;
    default:
        region = QRegion(0, 0, w + 1, h + 1);
        break;
    }
    // Corners are rounded only on unslanted sides: shape 0 on both, shape 2 on the left, shape 1
    // on the right, and shape 3 on neither.
    const bool left = shape == 0 || shape == 2;
    const bool right = shape == 0 || shape == 1;
    QRegion corners;
    // Style 1 drops all four corner pixels of a straight side, and style 3 drops only the
    // bottom-left and top-right ones, and only when enabled. Styles 2 and 7 cut triangles, which
    // reach 2 pixels at the top and 3 at the bottom. Every other style keeps square corners.
    switch (style) {
    case 1:
        if (left) {
            corners += Pixel(0, 0) + Pixel(0, h - 1);
        }
        if (right) {
            corners += Pixel(w - 1, 0) + Pixel(w - 1, h - 1);
        }
        break;
    case 3:
        if (enabled) {
            if (left) {
                corners += Pixel(0, h - 1);
            }
            if (right) {
                corners += Pixel(w - 1, 0);
            }
        }
        break;
    case 2:
    case 7:
        if (left) {
            corners += Triangle({0, 0}, {2, 0}, {0, 2});
            corners += Triangle({0, h}, {3, h}, {0, h - 3});
        }
        if (right) {
            corners += Triangle({w, 0}, {w - 2, 0}, {w, 2});
            corners += Triangle({w, h}, {w - 3, h}, {w, h - 3});
        }
        break;
    default:
        break;
    }
    // The corners are subtracted, so any corner piece lying outside the outline changes nothing.
    return region - corners;
}

// Right and bottom may come in either order; swapping normalises them first, so reversed bounds
// give the same ellipse.
QRegion EllipticRegion(int left, int top, int right, int bottom) {
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double a = (right - left) / 2.0;
    const double b = (bottom - top) / 2.0;
    // A zero width or height gives an empty region rather than a degenerate line.
    if (a <= 0 || b <= 0) {
        return {};
    }
    QRegion region;
    for (int y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / b;
        const double rest = 1.0 - dy * dy;
        if (rest < 0) {
            continue;
        }
        // Traced with (0, 0, 10, 4): cx = 5, cy = 2, a = 5, b = 2. For row 0, dy = -0.75, rest =
        // 0.4375 and half ≈ 3.307. Then first = ceil(1.193) = 2 and last = floor(7.807) = 7, so
        // row 0 covers x from 2 to 7.
        const double half = a * std::sqrt(rest);
        // Pixel x belongs when its centre x + 0.5 lies within cx +- half.
        const int first = static_cast<int>(std::ceil(cx - half - 0.5));
        const int last = static_cast<int>(std::floor(cx + half - 0.5));
        if (last >= first) {
            region += QRegion(first, y, last - first + 1, 1);
        }
    }
    return region;
}

// A pixel is interior only when all four of its neighbours are in the region. For a 3 x 3 square
// only the centre qualifies, so the frame is the 8 outer pixels.
QRegion RegionFrame(const QRegion& region) {
    const QRegion inside = region & region.translated(1, 0) & region.translated(-1, 0) &
                           region.translated(0, 1) & region.translated(0, -1);
    return region - inside;
}

// A null image yields 0 instead of reading a pixel.
int KeyColorOf(const QImage& image) {
    if (image.isNull()) {
        return 0;
    }
    return FromQRgb(image.pixel(0, 0));
}

void KeyOutPicture(QImage& image, QRegion* window, QRegion* inner, QRegion* innermost) {
    if (image.isNull()) {
        return;
    }
    const int key = KeyColorOf(image);
    // The snapped colour is rebuilt from the key's channels, so every near-key pixel ends up
    // exactly equal to the key. TransparentBlit then skips those pixels by exact comparison.
    const QRgb keyPixel = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
    const int w = image.width();
    const int h = image.height();
    // The tolerance is 3 per channel. With a key of (200,100,50), the pixel (203,98,50) is near
    // it, but (204,100,50) is not.
    auto nearKey = [&](int color) {
        return std::abs(RedOf(color) - RedOf(key)) <= 3 &&
               std::abs(GreenOf(color) - GreenOf(key)) <= 3 &&
               std::abs(BlueOf(color) - BlueOf(key)) <= 3;
    };
    // The run covers x from start up to end, with end exclusive. Inner and innermost lose the run
    // grown by 1 and by 2 pixels on every side, so they shrink further away from the keyed areas.
    // Inner and innermost are cut only when window is given.
    auto cut = [&](int start, int end, int y) {
        if (window == nullptr) {
            return;
        }
        const QRect run(start, y, end - start, 1);
        *window -= QRegion(run);
        if (inner != nullptr) {
            *inner -= QRegion(run.adjusted(-1, -1, 1, 1));
        }
        if (innermost != nullptr) {
            *innermost -= QRegion(run.adjusted(-2, -2, 2, 2));
        }
    };
    // One row and one column beyond the image, read as white, close the runs at its edges.
    for (int y = 0; y <= h; ++y) {
        int runStart = -1;
        // x runs one past the last column, so a run still open at the right edge is closed on the
        // extra column.
        for (int x = 0; x <= w; ++x) {
            const bool inside = x < w && y < h;
            const int color = inside ? FromQRgb(image.pixel(x, y)) : kWhite;
            if (nearKey(color)) {
                if (inside) {
                    image.setPixel(x, y, keyPixel);
                }
                if (runStart < 0) {
                    runStart = x;
                }
                // When the key lies within 3 of white, the extra column joins the run, so the run
                // is closed here with its end at w.
                if (x == w) {
                    cut(runStart, x, y);
                    runStart = -1;
                }
            } else if (runStart >= 0) {
                cut(runStart, x, y);
                runStart = -1;
            }
        }
    }
}

}  // namespace velundra::ui
