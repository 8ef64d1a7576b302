// The outlines of the button's shapes, the picture's key colour, and windows cut to the
// pixels of a bitmap that are not of a key colour.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <set>

#include "support/qt_application.h"
#include "ui/controls/button_colors.h"
#include "ui/controls/button_geometry.h"
#include "ui/controls/button_regions.h"
#include "ui/controls/window_region.h"

namespace velundra::ui {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of width x height that the region leaves out (or, with inside, covers).
Pixels PixelsOf(const QRegion& region, int width, int height, bool inside) {
    Pixels pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (region.contains(QPoint(x, y)) == inside) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

bool SamePixels(const QRegion& a, const QRegion& b) { return (a ^ b).isEmpty(); }

TEST(ShapeRegionTest, CornerPixelsOfEachStyle) {
    const int w = 20;
    const int h = 10;
    const Pixels rounded = {{0, 0}, {1, 0}, {0, 1}, {0, 8}, {0, 9}, {1, 9},
                            {18, 0}, {19, 0}, {19, 1}, {19, 8}, {18, 9}, {19, 9}};
    struct Case {
        int style;
        bool enabled;
        Pixels missing;
    };
    const Case cases[] = {
        {0, true, {}},
        {1, true, {{0, 0}, {0, 9}, {19, 0}, {19, 9}}},
        {2, true, rounded},
        {7, true, rounded},
        {3, true, {{0, 9}, {19, 0}}},
        {3, false, {}},
        {4, true, {}},
        {5, true, {}},
        {6, true, {}},
    };
    for (const Case& c : cases) {
        const QRegion region = SlantedShapeRegion(0, c.style, c.enabled, w, h, Slant(h));
        EXPECT_EQ(PixelsOf(region, w, h, false), c.missing) << "style " << c.style;
    }
}

TEST(ShapeRegionTest, SlantedSidesLoseNoCornersAndFollowTheSlant) {
    const int w = 40;
    const int h = 10;
    const int s = Slant(h);
    // Both sides slanted: no corner treatment, whatever the style.
    EXPECT_TRUE(SamePixels(SlantedShapeRegion(3, 1, true, w, h, s),
                           SlantedShapeRegion(3, 0, true, w, h, s)));
    // Shape 1 slants its left side: row y starts at x = y; its right side keeps style 1's
    // corner treatment.
    const QRegion left = SlantedShapeRegion(1, 1, true, w, h, s);
    for (const int y : {0, 4, h - 1}) {
        EXPECT_TRUE(left.contains(QPoint(y, y))) << y;
        EXPECT_FALSE(left.contains(QPoint(y - 1, y))) << y;
    }
    EXPECT_FALSE(left.contains(QPoint(w - 1, 0)));
    EXPECT_TRUE(left.contains(QPoint(w - 2, 0)));
    // Shape 2 slants its right side: row y ends before x = w - h + y.
    const QRegion right = SlantedShapeRegion(2, 0, true, w, h, s);
    for (const int y : {0, 4, h - 1}) {
        EXPECT_TRUE(right.contains(QPoint(w - h + y - 1, y))) << y;
        EXPECT_FALSE(right.contains(QPoint(w - h + y, y))) << y;
    }
    EXPECT_TRUE(right.contains(QPoint(0, h - 1)));
}

TEST(ShapeRegionTest, EllipsesAreSymmetricAndNested) {
    const int w = 31;
    const int h = 16;
    const QRegion outer = EllipticRegion(0, 0, w, h);
    const QRegion inner = EllipticRegion(1, 1, w - 1, h - 1);
    const QRegion innermost = EllipticRegion(2, 2, w - 2, h - 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool in = outer.contains(QPoint(x, y));
            EXPECT_EQ(in, outer.contains(QPoint(w - 1 - x, y))) << x << "," << y;
            EXPECT_EQ(in, outer.contains(QPoint(x, h - 1 - y))) << x << "," << y;
        }
    }
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}}) {
        EXPECT_FALSE(outer.contains(QPoint(x, y)));
    }
    EXPECT_TRUE(outer.contains(QPoint(0, h / 2)));
    EXPECT_TRUE(outer.contains(QPoint(w - 1, h / 2)));
    EXPECT_TRUE((inner - outer).isEmpty());
    EXPECT_TRUE((innermost - inner).isEmpty());
    EXPECT_FALSE(inner.contains(QPoint(0, h / 2)));
}

TEST(ShapeRegionTest, FrameIsTheBorderOfTheRegion) {
    const QRegion box(0, 0, 5, 4);
    EXPECT_EQ(PixelsOf(RegionFrame(box), 5, 4, true).size(), 14U);
    EXPECT_FALSE(RegionFrame(box).contains(QPoint(2, 2)));
    // An L: its inner corner pixel is border too.
    const QRegion ell = QRegion(0, 0, 3, 6) + QRegion(0, 3, 6, 3);
    const QRegion frame = RegionFrame(ell);
    EXPECT_TRUE(frame.contains(QPoint(2, 2)));
    EXPECT_FALSE(frame.contains(QPoint(1, 4)));
    EXPECT_TRUE(frame.contains(QPoint(5, 4)));
}

QImage Picture(int width, int height, QRgb background) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

TEST(PictureKeyTest, PixelsNearTheKeyVanishAndTheOutlineIsTheMotif) {
    const QRgb magenta = qRgb(255, 0, 255);
    QImage image = Picture(12, 10, magenta);
    image.setPixel(1, 0, qRgb(253, 2, 252));  // within 3: becomes the key
    image.setPixel(2, 0, qRgb(250, 0, 255));  // 5 off: stays
    for (int y = 3; y < 8; ++y) {
        for (int x = 3; x < 9; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    QRegion window(0, 0, 12, 10);
    QRegion inner = window;
    QRegion innermost = window;
    KeyOutPicture(image, &window, &inner, &innermost);
    EXPECT_EQ(image.pixel(1, 0), magenta);
    EXPECT_EQ(image.pixel(2, 0), qRgb(250, 0, 255));
    EXPECT_TRUE(SamePixels(window, QRegion(3, 3, 6, 5) + QRegion(2, 0, 1, 1)));
    // The motif eroded by one and by two pixels (the lone pixel is gone from both).
    EXPECT_TRUE(SamePixels(inner, QRegion(4, 4, 4, 3)));
    EXPECT_TRUE(SamePixels(innermost, QRegion(5, 5, 2, 1)));
}

TEST(PictureKeyTest, TheTopLeftPixelDecidesTheKeyEvenInsideTheMotif) {
    QImage image = Picture(4, 2, qRgb(10, 20, 30));
    image.setPixel(3, 1, qRgb(200, 200, 200));
    QRegion window(0, 0, 4, 2);
    KeyOutPicture(image, &window, nullptr, nullptr);
    EXPECT_TRUE(SamePixels(window, QRegion(3, 1, 1, 1)));
    EXPECT_EQ(KeyColorOf(image), Rgb(10, 20, 30));
}

TEST(BitmapRegionTest, RunsOfTakenPixels) {
    const QRgb blue = qRgb(0, 0, 255);
    QImage image = Picture(5, 3, qRgb(255, 255, 255));
    image.setPixel(0, 0, blue);
    image.setPixel(1, 1, blue);
    image.setPixel(4, 2, qRgb(0, 0, 254));  // near is not equal here
    struct Case {
        const char* name;
        int key;
        bool take;
        std::vector<QRect> runs;
    };
    const Case cases[] = {
        {"not blue", 0xFF0000, false,
         {QRect(1, 0, 4, 1), QRect(0, 1, 1, 1), QRect(2, 1, 3, 1), QRect(0, 2, 5, 1)}},
        {"blue", 0xFF0000, true, {QRect(0, 0, 1, 1), QRect(1, 1, 1, 1)}},
        {"top-left pixel's colour", -1, true, {QRect(0, 0, 1, 1), QRect(1, 1, 1, 1)}},
        {"white", kWhite, true,
         {QRect(1, 0, 4, 1), QRect(0, 1, 1, 1), QRect(2, 1, 3, 1), QRect(0, 2, 4, 1)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitmapRuns(image, c.key, c.take), c.runs) << c.name;
    }
    const std::optional<QRegion> region = GetBitmapRegion(image, 0xFF0000, false);
    ASSERT_TRUE(region);
    EXPECT_EQ(PixelsOf(*region, 5, 3, false), (Pixels{{0, 0}, {1, 1}}));
}

TEST(BitmapRegionTest, NothingTakenGivesNoRegion) {
    EXPECT_FALSE(GetBitmapRegion(Picture(4, 4, qRgb(0, 0, 255)), 0xFF0000, false));
    EXPECT_FALSE(GetBitmapRegion(QImage(), 0xFF0000, false));
}

// A box that draws a picture, as the menu preview's overlay draws its buttons on blue.
class PictureBox : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
};

TEST(BitmapRegionTest, AWidgetIsCutToWhatItDraws) {
    testing::TestApplication();
    PictureBox box;
    box.resize(30, 20);
    box.picture = Picture(30, 20, qRgb(0, 0, 255));
    for (int y = 5; y < 15; ++y) {
        for (int x = 10; x < 20; ++x) {
            box.picture.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    box.show();
    SetOverlayRegion(&box, false);
    EXPECT_TRUE(SamePixels(box.mask(), QRegion(10, 5, 10, 10)));
    // Cut again from what it draws now, whatever its outline was.
    box.picture.fill(qRgb(0, 255, 0));
    MakeControlTransparent(&box);
    EXPECT_TRUE(SamePixels(box.mask(), QRegion(0, 0, 30, 20)));
    SetOverlayRegion(&box, true);
    EXPECT_TRUE(box.mask().isEmpty());
    // All blue: nothing left, so the box stays whole.
    box.picture.fill(qRgb(0, 0, 255));
    MakeControlTransparent(&box);
    EXPECT_TRUE(box.mask().isEmpty());
}

}  // namespace
}  // namespace velundra::ui
