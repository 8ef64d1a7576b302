/*
 * Shapes widgets by their own pixels. BitmapRuns scans a bitmap row by row and collects each
 * horizontal run of taken pixels as a one-pixel-high rectangle. GetBitmapRegion merges those runs
 * into a region. MakeControlTransparent grabs a widget's current picture and masks it to the
 * pixels that are not pure blue. SetOverlayRegion either removes that mask or applies it twice,
 * with pending events handled in between.
 */
#include "ui/controls/window_region.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>
#include <new>

#include "ui/controls/button_colors.h"

namespace velundra::ui {
namespace {

// Pure blue in the 0x00BBGGRR form: blue 255, red and green 0.
constexpr int kPureBlue = 0xFF0000;

}  // namespace

std::vector<QRect> BitmapRuns(const QImage& bitmap, int keyColor, bool takeKeyPixels) {
    std::vector<QRect> runs;
    if (bitmap.isNull()) {
        return runs;
    }
    // Compared as 24-bit colours, exactly.
    const QImage pixels = bitmap.convertToFormat(QImage::Format_RGB32);
    // The alpha byte is masked off, so only the 24 colour bits take part in the comparison.
    const QRgb key = keyColor < 0 ? (pixels.pixel(0, 0) & 0xFFFFFFU)
                                  : qRgb(RedOf(keyColor), GreenOf(keyColor), BlueOf(keyColor)) & 0xFFFFFFU;
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int runStart = -1;
        for (int x = 0; x < width; ++x) {
            // A pixel is taken when its match with the key agrees with takeKeyPixels. For example,
            // with a row K K O O K and takeKeyPixels false, only the two O pixels at x 2 and 3 are
            // taken.
            const bool taken = ((row[x] & 0xFFFFFFU) == key) == takeKeyPixels;
            if (taken && runStart < 0) {
                runStart = x;
            } else if (!taken && runStart >= 0) {
                // The run ends at the first untaken pixel; the row above gives the rectangle (2,
                // y, 2, 1).
                runs.emplace_back(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
        // A run still open at the row's end reaches the last column.
        if (runStart >= 0) {
            runs.emplace_back(runStart, y, width - runStart, 1);
        }
    }
    return runs;
}

std::optional<QRegion> GetBitmapRegion(const QImage& bitmap, int keyColor, bool takeKeyPixels) {
    try {
        const std::vector<QRect> runs = BitmapRuns(bitmap, keyColor, takeKeyPixels);
        if (runs.empty()) {
            return std::nullopt;
        }
        QRegion region;
        // The region is built from all the runs in one call.
        region.setRects(runs.data(), static_cast<int>(runs.size()));
        return region;
    } catch (const std::bad_alloc&) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              QStringLiteral("Shaped Region failed. Windows could not create the region."));
        return std::nullopt;
    }
}

void MakeControlTransparent(QWidget* control) {
    if (control == nullptr) {
        return;
    }
    // The widget draws itself whole, whatever covers it on screen and whatever outline it
    // has now.
    control->clearMask();
    const QImage image = control->grab().toImage();
    const std::optional<QRegion> region = GetBitmapRegion(image, kPureBlue, false);
    if (region) {
        // With no region, the mask that clearMask removed stays removed.
        control->setMask(*region);
    }
}

void SetOverlayRegion(QWidget* overlay, bool clear) {
    if (overlay == nullptr) {
        return;
    }
    if (clear) {
        overlay->clearMask();
        return;
    }
    MakeControlTransparent(overlay);
    // Lets the overlay repaint under its first mask before its picture is grabbed again.
    QCoreApplication::processEvents();
    MakeControlTransparent(overlay);
}

}  // namespace velundra::ui
