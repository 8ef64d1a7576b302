// The pictures of the picture buttons: every one shows something, a switch's two states
// look apart, and a picture button draws its picture on its face.
#include "ui/controls/standard_pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"

namespace velundra::testing {
namespace {

using ui::StandardPicture;

int OpaquePixels(const QImage& image) {
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return opaque;
}

TEST(StandardPictures, EveryPictureShowsSomethingAtItsSize) {
    TestApplication();
    for (int i = 0; i <= static_cast<int>(StandardPicture::LinksOn); ++i) {
        SCOPED_TRACE(i);
        for (int size : {16, 24}) {
            const ui::ButtonPicture picture =
                ui::StandardButtonPicture(static_cast<StandardPicture>(i), size);
            EXPECT_TRUE(picture.IsIcon());
            EXPECT_EQ(picture.image.size(), QSize(size, size));
            // Not blank, not a filled square: a shape on a transparent ground.
            const int opaque = OpaquePixels(picture.image);
            EXPECT_GT(opaque, size);
            EXPECT_LT(opaque, size * size);
        }
    }
}

// The preview's switches tell their state by the picture they show.
TEST(StandardPictures, TheTwoStatesOfASwitchLookApart) {
    TestApplication();
    const std::pair<StandardPicture, StandardPicture> switches[] = {
        {StandardPicture::CommandsOff, StandardPicture::CommandsOn},
        {StandardPicture::LinksOff, StandardPicture::LinksOn},
    };
    for (const auto& [off, on] : switches) {
        EXPECT_NE(ui::StandardButtonPicture(off), ui::StandardButtonPicture(on));
        EXPECT_EQ(ui::StandardButtonPicture(on), ui::StandardButtonPicture(on));
    }
}

// A picture button with no caption draws its picture in the middle of its face, and keeps
// room for it in a layout.
TEST(StandardPictures, APictureButtonDrawsItsPictureOnItsFace) {
    TestApplication();
    QWidget window;
    ui::lvButtons_H* button =
        ui::MakePictureButton(&window, "PlayAsset", StandardPicture::Play, QStringLiteral("Play"));
    EXPECT_GE(button->minimumSizeHint().width(), 16);
    EXPECT_GE(button->minimumSizeHint().height(), 16);
    button->resize(button->sizeHint());
    window.show();
    const QImage face = button->grab().toImage();
    const QRgb ground = face.pixel(2, face.height() / 2);
    int drawn = 0;
    const QPoint middle(face.width() / 2, face.height() / 2);
    for (int y = middle.y() - 6; y <= middle.y() + 6; ++y) {
        for (int x = middle.x() - 6; x <= middle.x() + 6; ++x) {
            drawn += face.pixel(x, y) != ground ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 20);
    const ui::Box picture = button->PictureRectangle();
    EXPECT_NEAR(picture.left + picture.right, button->width(), 1);
}

}  // namespace
}  // namespace velundra::testing
