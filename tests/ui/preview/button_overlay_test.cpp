// The button overlay offscreen: what a showing paints over the video (read back from the
// overlay's own pixels), the popup's edits on the painted buttons, the command and link
// displays and the jumps between sub-pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTimer>

#include "core/settings.h"
#include "core/timecode.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/preview/button_model.h"
#include "ui/preview/button_states.h"
#include "ui/preview/overlay_layer.h"
#include "ui/preview/preview_window.h"

namespace velundra::ui {
namespace {

using testing::ButtonSpec;

// Window pixels of the video area (604 x 371) for a PAL menu: source x 180..360 is 151..302,
// y 144..288 is 93..186 with its marker square to 201, 124; source 0..12 x 0..16 is a 10 by
// 10 button, filled whole.
struct Probe {
    int x, y;
    std::uint32_t colour;
    const char* what;
};

class ButtonOverlayTest : public testing::ButtonModelTest {
protected:
    void SetUp() override {
        ButtonModelTest::SetUp();
        testing::TestApplication();
        VideoStandard = "PAL";
        DiscFrameRate = 25;
        Options().ShowLinks = 0;
        Options().ShowCommands = 0;
        // Cell 1 of a moving menu: picture 1 from 0 to 4 s (frames 0 to 101) with a big
        // button linked up to a second big one and a small auto-action button; picture 2 from
        // 8 s (frame 212) with one button.
        VOB_ID_Properties& vob = Vob(1, "Video", 1);
        ButtonSpec big = testing::At(180, 144, 360, 288);
        big.command = "Jump Title 1";
        big.up = 3;
        ButtonSpec small = testing::At(0, 0, 12, 16);
        small.autoAction = true;
        small.command = "LinkPGCN 2";
        small.up = 1;
        ButtonSpec below = testing::At(180, 400, 360, 500);
        below.up = 1;
        Picture(vob, 1, 1, "00:00:00:00", "00:00:04:00", {big, small, below});
        Picture(vob, 1, 1, "00:00:08:00", "00:00:04:00", {testing::At(400, 40, 600, 100)});
    }

    static OverlayLayer* Overlay(PreviewWindow& window) {
        return window.findChild<OverlayLayer*>("PicOverlay");
    }
    static std::uint32_t Pixel(PreviewWindow& window, int x, int y) {
        return Overlay(window)->PixelColour(x, y);
    }
    static void ExpectPixels(PreviewWindow& window, const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            EXPECT_EQ(Pixel(window, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
        }
    }
    static int CountColour(PreviewWindow& window, std::uint32_t colour) {
        const QImage& image = Overlay(window)->Image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += (image.pixel(x, y) & 0xFFFFFFU) == colour ? 1 : 0;
            }
        }
        return count;
    }
    static void Press(PreviewWindow& window, const char* name) {
        emit window.findChild<lvButtons_H*>(name)->MouseDown(1, 0, 1, 1);
    }

    // A click on the overlay; while its popup is open the user picks `item` (empty: leaves
    // the menu without a choice). Answers whether a popup opened.
    static bool Click(PreviewWindow& window, QPoint at, const QString& item) {
        bool opened = false;
        QTimer::singleShot(0, &window, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            opened = true;
            if (!item.isEmpty()) {
                window.findChild<QAction*>(item)->trigger();
            }
            menu->close();
        });
        emit Overlay(window)->MousePressed(at);
        QCoreApplication::processEvents();
        return opened;
    }
};

TEST_F(ButtonOverlayTest, AShowingPaintsTheButtonsOfTheFrameInTheirStateColours) {
    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);
    EXPECT_FALSE(Overlay(window)->isHidden());
    ExpectPixels(window, {
                             {151, 93, kNormalButtonColour, "top-left corner"},
                             {302, 186, kNormalButtonColour, "bottom-right corner"},
                             {250, 186, kNormalButtonColour, "bottom edge"},
                             {201, 124, kNormalButtonColour, "marker square's corner"},
                             {202, 125, kOverlayKeyColour, "past the marker square"},
                             {250, 150, kOverlayKeyColour, "inside, outside the marker"},
                             {5, 5, kAutoButtonColour, "a small auto-action button, filled"},
                             {10, 10, kAutoButtonColour, "its far corner"},
                             {11, 11, kOverlayKeyColour, "past it"},
                         });
    EXPECT_EQ(CountColour(window, kUpLinkColour), 0) << "the link display is off";
    // Only the drawn pixels cover the video.
    EXPECT_TRUE(Overlay(window)->mask().contains(QPoint(151, 93)));
    EXPECT_FALSE(Overlay(window)->mask().contains(QPoint(250, 150)));
    EXPECT_TRUE(window.windowTitle().endsWith(" VOB#: 1 , CELL#: 1 , BMP#: 1"));

    // Another frame of the same picture draws nothing.
    Overlay(window)->Image().setPixel(400, 300, qRgb(255, 0, 0));
    window.RedrawButtons(60);
    EXPECT_EQ(Pixel(window, 400, 300), kNormalButtonColour);

    // A frame no picture covers hides the layer.
    window.RedrawButtons(150);
    EXPECT_TRUE(Overlay(window)->isHidden());
    EXPECT_EQ(window.ShownPicture().BmpIndex, 0);
    EXPECT_TRUE(window.windowTitle().endsWith(" VOB#: 1 , CELL#: 1"));

    // The second picture: cleared and drawn anew.
    window.RedrawButtons(220);
    EXPECT_FALSE(Overlay(window)->isHidden());
    EXPECT_EQ(window.ShownPicture().BmpIndex, 2);
    ExpectPixels(window, {{151, 93, kOverlayKeyColour, "the first picture's button"},
                          {400, 300, kOverlayKeyColour, "the stray pixel"},
                          {336, 26, kNormalButtonColour, "the second picture's button"}});
}

TEST_F(ButtonOverlayTest, ANonMenuVobNeverShowsTheOverlay) {
    DiscVTS().Item(1).Vob_Id().Item(1).IsMenu = false;
    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);
    EXPECT_TRUE(Overlay(window)->isHidden());
    EXPECT_EQ(CountColour(window, kNormalButtonColour), 0);
}

TEST_F(ButtonOverlayTest, LinkArrowsShowOnlyWithTheLinkDisplayAndTheirDirectionOn) {
    Options().ShowLinks = 1;
    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);
    // Button 1 up to button 3 below it: a grey shaft down the middle between the two.
    EXPECT_TRUE(Pixel(window, 226, 220) == kUpLinkColour || Pixel(window, 227, 220) == kUpLinkColour);
    EXPECT_GT(CountColour(window, kUpLinkColour), 100);
    EXPECT_EQ(CountColour(window, kDownLinkColour), 0);

    // Up switched off: nothing redraws until asked, and nothing plays here; the next showing
    // leaves the arrow out.
    Press(window, "LinkUP");
    window.RedrawButtons(220);
    window.RedrawButtons(10);
    EXPECT_EQ(CountColour(window, kUpLinkColour), 0);

    // The link display off: the direction buttons go grey, the switch says so.
    Press(window, "ShowLinks");
    EXPECT_FALSE(window.ShowLinksOn());
    EXPECT_EQ(Options().ShowLinks, 0);
    EXPECT_FALSE(window.findChild<lvButtons_H*>("LinkDN")->isEnabled());
    EXPECT_EQ(window.findChild<QAction*>("SetButtonLinks")->text(), "Button Links - Visible");
    Press(window, "LinkUP");  // has no effect on what is drawn while the display is off
    window.RedrawButtons(220);
    window.RedrawButtons(10);
    EXPECT_EQ(CountColour(window, kUpLinkColour), 0);
    Press(window, "ShowLinks");
    EXPECT_TRUE(window.findChild<lvButtons_H*>("LinkDN")->isEnabled());
    EXPECT_EQ(window.findChild<QAction*>("SetButtonLinks")->text(), "Button Links - Hidden");
}

TEST_F(ButtonOverlayTest, ClickingAButtonEditsItThroughThePopup) {
    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);

    EXPECT_FALSE(Click(window, QPoint(250, 150), "pop2")) << "a blue pixel opens nothing";
    EXPECT_TRUE(Click(window, QPoint(160, 100), "pop2"));
    EXPECT_EQ(window.LastHitButton(), 1);
    EXPECT_EQ(window.findChild<QAction*>("SelectedButtonCommand")->text(),
              "Current Button Command: Jump Title 1");
    ExpectPixels(window, {{151, 93, kRemovedButtonColour, "removed: outline"},
                          {180, 110, kRemovedButtonColour, "removed: marker"},
                          {5, 5, kAutoButtonColour, "the other button untouched"}});
    EXPECT_TRUE(window.ButtonStateTable()[1].IsRemoved);

    // Restoring an auto-action button returns it to magenta; removing it first clears that.
    EXPECT_TRUE(Click(window, QPoint(5, 5), "pop2"));
    EXPECT_EQ(Pixel(window, 5, 5), kRemovedButtonColour);
    EXPECT_TRUE(Click(window, QPoint(5, 5), "pop1"));
    EXPECT_EQ(Pixel(window, 5, 5), kAutoButtonColour);
    EXPECT_TRUE(window.ButtonStateTable()[2].IsAuto);
    // Dismissed: nothing changes, but the button counts as clicked, once.
    EXPECT_TRUE(Click(window, QPoint(5, 5), ""));
    EXPECT_EQ(window.AlteredButtons(), (std::vector<std::int16_t>{0, 1, 2}));

    // A showing from the records keeps the edits, and they reach the model at the close.
    window.RedrawButtons(220);
    window.RedrawButtons(10);
    EXPECT_EQ(Pixel(window, 151, 93), kRemovedButtonColour);
    window.close();
    EXPECT_TRUE(Button(DiscVTS().Item(1).Vob_Id().Item(1), 1, 1, 1, 1).Dummy);
    EXPECT_FALSE(Button(DiscVTS().Item(1).Vob_Id().Item(1), 1, 1, 1, 2).Dummy);
}

TEST_F(ButtonOverlayTest, RestoringTheDvdRedrawsFromTheModelAtTheNextShowing) {
    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);
    ASSERT_TRUE(Click(window, QPoint(160, 100), "pop2"));
    ASSERT_TRUE(Click(window, QPoint(160, 100), "RestoreButtons4"));
    EXPECT_EQ(window.ButtonStateTable().size(), 1u);
    EXPECT_EQ(Pixel(window, 151, 93), kRemovedButtonColour) << "kept until the next redraw";
    window.RedrawButtons(11);
    EXPECT_EQ(Pixel(window, 151, 93), kNormalButtonColour);

    // The same from the window's restore menu, for the picture on show only.
    ASSERT_TRUE(Click(window, QPoint(160, 100), "pop2"));
    window.findChild<QAction*>("RestoreButtonsMain0")->trigger();
    EXPECT_EQ(window.ButtonStateTable().size(), 4u);
    EXPECT_TRUE(window.ButtonStateTable()[1].IsDiscarded);
    window.RedrawButtons(12);
    EXPECT_EQ(Pixel(window, 151, 93), kNormalButtonColour);
    EXPECT_EQ(window.ButtonStateTable().size(), 7u) << "rebuilt from the model";
    EXPECT_FALSE(window.ButtonStateTable()[4].IsRemoved);
}

TEST_F(ButtonOverlayTest, TheCommandDisplayShowsTheHitButtonsCommand) {
    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);
    OverlayLayer* overlay = Overlay(window);
    emit overlay->MouseMoved(QPoint(160, 100));
    EXPECT_TRUE(overlay->toolTip().isEmpty()) << "the display is off";
    EXPECT_EQ(overlay->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_TRUE(Click(window, QPoint(160, 100), ""));
    Press(window, "DisplayCommand");
    EXPECT_EQ(overlay->toolTip(), "Jump Title 1") << "at once, before the pointer moves";
    emit overlay->MouseMoved(QPoint(5, 5));
    EXPECT_EQ(overlay->toolTip(), "LinkPGCN 2");
    emit overlay->MouseMoved(QPoint(250, 150));
    EXPECT_TRUE(overlay->toolTip().isEmpty());
    EXPECT_NE(overlay->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_TRUE(Click(window, QPoint(5, 5), "SetButtonCommands"));
    EXPECT_FALSE(window.ShowCommandsOn());
    EXPECT_TRUE(overlay->toolTip().isEmpty());
}

TEST_F(ButtonOverlayTest, NavigationJumpsToTheNextPictureAndShowsItsButtons) {
    PreviewWindow window;
    window.findChild<QSlider*>("SlideAsset")->setRange(0, 400);
    window.GetSUBTimes(1, 1);
    window.RedrawButtons(10);
    EXPECT_TRUE(window.findChild<lvButtons_H*>("NextSUB")->isEnabled());
    EXPECT_FALSE(window.findChild<lvButtons_H*>("PreviousSUB")->isEnabled());
    EXPECT_FALSE(window.findChild<QAction*>("Pos3")->isEnabled());
    Press(window, "NextSUB");
    EXPECT_EQ(window.ShownPicture().BmpIndex, 2);
    EXPECT_EQ(window.findChild<QSlider*>("SlideAsset")->value(), 212);
    EXPECT_EQ(Pixel(window, 336, 26), kNormalButtonColour);
    EXPECT_FALSE(window.findChild<lvButtons_H*>("NextSUB")->isEnabled());
    // Nowhere further: nothing moves.
    window.findChild<QAction*>("Pos0")->trigger();
    EXPECT_EQ(window.ShownPicture().BmpIndex, 2);
    EXPECT_EQ(window.findChild<QSlider*>("SlideAsset")->value(), 212);
    Press(window, "PreviousSUB");
    EXPECT_EQ(window.ShownPicture().BmpIndex, 1);
    EXPECT_EQ(window.findChild<QSlider*>("SlideAsset")->value(), 0);
}

}  // namespace
}  // namespace velundra::ui
