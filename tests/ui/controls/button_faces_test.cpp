// The faces as they are shown: background shading and gradients, caption copies, the bevel
// rings of the styles in their states, focus outlines, pictures and outlines of the shapes,
// checked at chosen pixels of the rendered widget.
#include <gtest/gtest.h>

#include <QScreen>
#include <functional>

#include "button_test_support.h"

namespace velundra::ui {
namespace {

using testing::BoundsOf;
using testing::Grab;
using testing::MoveMouse;
using testing::Shown;

// With a back colour of (152, 152, 160) style 2's face colour is (200, 200, 200).
constexpr int kStyle2Back = Rgb(152, 152, 160);
// Make uses kFace as its default back colour, so a style 0 button shows its face in exactly this
// colour; style 2 instead derives kFace from kStyle2Back, which the shading test asserts before it
// reads any pixel.
constexpr int kFace = Rgb(200, 200, 200);

// Glyph pixels of one exact colour, so that captions can be found by colour.
QFont Crisp(int pixels) {
    // Bold 18-pixel glyphs without antialiasing leave every caption pixel in the one fore colour
    // Make sets, Rgb(200, 0, 0), so BoundsOf can find the caption by that colour alone.
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Flips all 24 colour bits, the change a dotted focus outline makes to each of its dots;
// Xor(Xor(c)) is c again, so every dot can be predicted from the unfocused image.
int Xor(int color) { return color ^ 0xFFFFFF; }

class ButtonFacesTest : public ::testing::Test {
public:  // the set-ups of the state tables reach in
    // The host is 640 wide so that every button Make puts at (0, 0) fits inside it; the gradient
    // test widens the host when a button needs more room.
    ButtonFacesTest() {
        host.resize(640, 200);
        other = new QWidget(&host);
        host.show();
    }

    // Every button is placed at (0, 0) of the host, so a test holding two buttons has them
    // stacked; tests therefore grab each button itself and never the host.
    lvButtons_H* Make(int style, int width, int height, const QString& caption = {},
                      OleColor back = kFace) {
        auto* button = new lvButtons_H(&host);
        button->DelayDrawing(true);
        button->SetButtonStyle(style);
        button->SetCaption(caption);
        button->SetBackColor(back);
        button->SetForeColor(Rgb(200, 0, 0));
        button->setFont(Crisp(18));
        // The probe answers with under, so whether the pointer is over the button is decided by
        // what the test sets and not by where the real pointer is.
        button->SetPointerProbe([this] { return under; });
        button->setGeometry(0, 0, width, height);
        button->DelayDrawing(false);
        button->show();
        return button;
    }

    // under is set before the move, so the button's probe already reports the pointer as over it
    // when the move event arrives.
    void Hover(lvButtons_H* button) {
        under = button;
        MoveMouse(button, QPoint(button->width() / 2, button->height() / 2));
    }

    // Hovers first, so the press lands on a button that sees the pointer over it, as a real click
    // would.
    void Press(lvButtons_H* button) {
        Hover(button);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
    }

    // The window shows this button as its default: no other button has the focus.
    void ShowAsDefault(lvButtons_H* button) { button->SetDefault(true); }

    // Declared ahead of host, and members are built in declaration order, so the QApplication
    // exists before any widget is constructed.
    QApplication& app = testing::TestApplication();
    QWidget host;
    QWidget* other = nullptr;
    // Read by every button's pointer probe; nullptr means the pointer is over no button.
    QWidget* under = nullptr;
};

TEST_F(ButtonFacesTest, Style2DarkensItsFaceTowardsTheBottom) {
    // Style 2 derives its face from the back colour: kStyle2Back becomes kFace, which the ASSERT
    // checks before any pixel is read.
    lvButtons_H* button = Make(2, 60, 100, {}, kStyle2Back);
    ASSERT_EQ(button->DerivedColors().face, kFace);
    const QImage face = Grab(button);
    // Inside the rings, row y is the face shifted by -round(25 / 100 * y), blue in proportion:
    // the last row above the rings, y = 96, is (176, 176, 175).
    for (int y = 3; y <= 96; ++y) {
        // Worked row: at y = 96, 25.0 / 100 * 96 is 24, so the face moves by -24 with blue in
        // proportion, and the helper test has the same ShiftColor giving (176, 176, 175). Column
        // 30 is the middle of the 60-pixel-wide button.
        const int expected = ShiftColor(kFace, -RoundHalfEven(25.0 / 100 * y), true);
        EXPECT_EQ(Shown(face, 30, y), expected) << y;
    }
    EXPECT_EQ(Shown(face, 30, 96), Rgb(176, 176, 175));
}

TEST_F(ButtonFacesTest, GradientsRunInBandsByDirection) {
    // across is the same five-step blend from red to blue that the helper test gets from
    // BlendColors, one entry for each band; its first entry is the back colour and its last the
    // gradient colour.
    const int red = 0x0000FF;
    const int blue = 0xFF0000;
    const std::vector<int> across = {Rgb(255, 0, 0), Rgb(191, 0, 63), Rgb(127, 0, 127),
                                     Rgb(63, 0, 191), Rgb(0, 0, 255)};
    // Modes 1 and 2 lay bands in columns, 3 and 4 in rows; 2 and 4 run the other way, from the
    // gradient colour back to the face colour.
    struct Case {
        int mode;
        bool columns;
        bool reversed;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, true, true}, Case{3, false, false},
                          Case{4, false, true}}) {
        // A 5-pixel-wide button has five columns, one per band, and a 5-pixel-high one five rows;
        // its other side, 9, is sampled at its middle, 4.
        lvButtons_H* button = c.columns ? Make(5, 5, 9, {}, red) : Make(5, 9, 5, {}, red);
        button->SetGradientColor(blue);
        button->SetGradientMode(c.mode);
        const QImage face = Grab(button);
        for (int i = 0; i < 5; ++i) {
            const int expected = across[static_cast<std::size_t>(c.reversed ? 4 - i : i)];
            EXPECT_EQ(c.columns ? Shown(face, i, 4) : Shown(face, 4, i), expected)
                << "mode " << c.mode << " band " << i;
        }
        // Deleted before the next case, so each case's button is the only one at (0, 0) of the
        // host.
        delete button;
    }

    // Wider than a quarter of the screen: bands of two columns; an odd width leaves its last
    // column as it was, here in the plain face drawn before the gradient was set.
    const int wide = host.screen()->size().width() / 4 + 11;
    ASSERT_EQ(wide % 2, 1);
    // The host grows so that the wide button fits inside it.
    host.resize(wide + 10, 200);
    lvButtons_H* button = Make(5, wide, 9, {}, red);
    button->SetGradientColor(blue);
    button->SetGradientMode(1);
    const QImage face = Grab(button);
    // Columns 0 and 1 match, as do 2 and 3, while 1 and 2 differ, which shows that each band is
    // exactly two columns wide.
    EXPECT_EQ(Shown(face, 0, 4), Shown(face, 1, 4));
    EXPECT_EQ(Shown(face, 2, 4), Shown(face, 3, 4));
    EXPECT_NE(Shown(face, 1, 4), Shown(face, 2, 4));
    // The last full band covers wide - 3 and wide - 2; the odd column left over, wide - 1, keeps
    // the plain red face.
    EXPECT_EQ(Shown(face, wide - 3, 4), Shown(face, wide - 2, 4));
    EXPECT_EQ(Shown(face, wide - 1, 4), red);
}

TEST_F(ButtonFacesTest, EngravedAndEmbossedCaptionsHaveTwoCopies) {
    const int face = Rgb(100, 100, 100);
    const int caption = Rgb(200, 0, 0);
    for (const int style : {2, 1}) {
        // A style 0 button with a face of 100 grey; the caption is Make's red.
        lvButtons_H* button = Make(0, 80, 40, QStringLiteral("H"), face);
        button->SetCaptionStyle(style);
        const QImage image = Grab(button);
        // 100 + 40 gives 140 on each channel; dark comes out 60.
        const int light = ShiftColor(face, 40);  // (140, 140, 140)
        const int dark = ShiftColor(face, -40);
        // Engraved: the light copy up-left of the caption, the dark one down-right.
        const QRect upLeft = BoundsOf(image, style == 2 ? light : dark);
        const QRect downRight = BoundsOf(image, style == 2 ? dark : light);
        const QRect text = BoundsOf(image, caption);
        ASSERT_FALSE(text.isEmpty());
        // The two copies reach one pixel beyond the caption: the up-left copy starts at (-1, -1)
        // from its top-left corner and the down-right copy ends at (+1, +1) from its bottom-right
        // corner.
        EXPECT_EQ(upLeft.topLeft(), text.topLeft() - QPoint(1, 1)) << style;
        EXPECT_EQ(downRight.bottomRight(), text.bottomRight() + QPoint(1, 1)) << style;
        // The caption itself sits one pixel below where it is laid out.
        const Box laid = button->CaptionRectangle();
        EXPECT_GE(text.top(), laid.top + 1);
        delete button;
    }
}

TEST_F(ButtonFacesTest, DisabledCaptions) {
    // A command button: a white copy one pixel down-right under the grey caption.
    lvButtons_H* command = Make(0, 80, 40, QStringLiteral("H"));
    command->setEnabled(false);
    // The crop keeps the caption and leaves out the bevel, whose white and grey edges would
    // otherwise enter BoundsOf.
    QImage image = Grab(command).copy(20, 5, 40, 30);
    const QRect grey = BoundsOf(image, kGrey);
    const QRect white = BoundsOf(image, kWhite);
    ASSERT_FALSE(grey.isEmpty());
    EXPECT_EQ(white.bottomRight(), grey.bottomRight() + QPoint(1, 1));
    // Both corners are offset by (1, 1), so the white copy is exactly the grey caption moved one
    // pixel down-right.
    EXPECT_EQ(white.topLeft(), grey.topLeft() + QPoint(1, 1));

    // A check box: a flat grey caption.
    lvButtons_H* check = Make(0, 80, 40, QStringLiteral("H"));
    // Mode 1 makes the button a check box.
    check->SetMode(1);
    check->setEnabled(false);
    image = Grab(check).copy(20, 5, 40, 30);
    EXPECT_FALSE(BoundsOf(image, kGrey).isEmpty());
    EXPECT_TRUE(BoundsOf(image, kWhite).isEmpty());

    // Style 2 without a gradient: flat, in the disabled face darkened by 104.
    lvButtons_H* shaded = Make(2, 80, 40, QStringLiteral("H"), kStyle2Back);
    shaded->setEnabled(false);
    image = Grab(shaded).copy(20, 5, 40, 30);
    // The disabled face is kFace moved by -24, 176 on red and green; the caption is that colour
    // moved a further -104.
    const int disabledFace = ShiftColor(kFace, -24, true);
    EXPECT_FALSE(BoundsOf(image, ShiftColor(disabledFace, -104, true)).isEmpty());
    EXPECT_TRUE(BoundsOf(image, kWhite).isEmpty());
    // Read from a new full grab, not from the crop: row 3 of a shaded face would differ from the
    // plain disabled face.
    EXPECT_EQ(Shown(Grab(shaded), 10, 3), disabledFace);  // no shading while disabled
}

TEST_F(ButtonFacesTest, CaptionsBreakAtDoublePipes) {
    lvButtons_H* one = Make(0, 120, 80, QStringLiteral("Open"));
    lvButtons_H* two = Make(0, 120, 80, QStringLiteral("Open||Now"));
    // "||" lays the caption out as two lines: at least twice one line's height less 2, and no
    // wider than "Open", since "Now" is the shorter line.
    EXPECT_GE(two->CaptionRectangle().Height(), 2 * one->CaptionRectangle().Height() - 2);
    EXPECT_LE(two->CaptionRectangle().Width(), one->CaptionRectangle().Width());
}

struct PixelCheck {
    int x, y, color;
};

// Each mismatch names the case and the point and prints both colours in hex; an expected -1 means
// the pixel lies outside the button's outline.
void ExpectPixels(const QImage& image, const std::vector<PixelCheck>& checks, const char* name) {
    for (const PixelCheck& check : checks) {
        EXPECT_EQ(Shown(image, check.x, check.y), check.color)
            << name << " at " << check.x << "," << check.y << ": " << std::hex
            << Shown(image, check.x, check.y) << " for " << check.color;
    }
}

TEST_F(ButtonFacesTest, Style0BevelInItsStates) {
    // 223 is the checked face DeriveFaceColors gives style 0 for a back of 200; light is the inner
    // top-left ring.
    const int light = Rgb(233, 233, 233);
    const int checked = Rgb(223, 223, 223);
    struct Case {
        const char* name;
        std::function<void(ButtonFacesTest&, lvButtons_H*)> setUp;
        std::vector<PixelCheck> pixels;
    };
    const Case cases[] = {
        {"normal", [](auto&, lvButtons_H*) {},
         {{0, 5, kWhite}, {5, 0, kWhite}, {39, 5, kBlack}, {5, 19, kBlack}, {1, 5, light},
          {5, 1, light}, {38, 5, kGrey}, {5, 18, kGrey}, {2, 5, kFace}}},
        {"default", [](auto& t, lvButtons_H* b) { t.ShowAsDefault(b); },
         {{0, 5, kBlack}, {5, 0, kBlack}, {39, 5, kBlack}, {5, 19, kBlack}, {1, 5, kWhite},
          {5, 1, kWhite}, {38, 5, kBlack}, {5, 18, kBlack}, {2, 5, light}, {5, 2, light},
          {37, 5, kGrey}, {5, 17, kGrey}}},
        {"pressed", [](auto& t, lvButtons_H* b) { t.Press(b); },
         {{0, 5, kWhite}, {39, 5, kBlack}, {1, 5, kFace}, {38, 5, kGrey}, {5, 18, kGrey}}},
        {"checked", [](auto&, lvButtons_H* b) {
             b->SetMode(1);
             b->SetValue(true);
         },
         {{0, 5, kBlack}, {5, 0, kBlack}, {39, 5, kWhite}, {5, 19, kWhite}, {1, 5, checked},
          {38, 5, light}, {5, 18, light}, {20, 10, checked}}},
    };
    // Each case gets a fresh 40 by 20 button; setUp takes the fixture, so it can call Press or
    // ShowAsDefault on it.
    for (const Case& c : cases) {
        lvButtons_H* button = Make(0, 40, 20);
        c.setUp(*this, button);
        ExpectPixels(Grab(button), c.pixels, c.name);
        delete button;
    }
}

TEST_F(ButtonFacesTest, Style2CommandButtonInEveryState) {
    // In the 60 by 24 button, b is the plain face and s(d) is that face moved by d with blue in
    // proportion.
    const int b = kFace;
    auto s = [](int delta) { return ShiftColor(kFace, delta, true); };
    const int outer = Rgb(0, 60, 115);
    // Ring pixels: inner left, top, right, bottom; middle left, top, right, bottom.
    auto rings = [](const std::array<int, 8>& c) {
        // The inner ring lies two pixels in from each edge (x 2 and 57, y 2 and 21), the middle
        // ring one pixel in.
        return std::vector<PixelCheck>{{2, 10, c[0]}, {10, 2, c[1]}, {57, 10, c[2]}, {10, 21, c[3]},
                                       {1, 10, c[4]}, {10, 1, c[5]}, {58, 10, c[6]}, {10, 22, c[7]}};
    };
    auto frame = [](int color) {
        // The frame covers the edge pixels and the points (1, 1) near each corner, while (0, 0),
        // (1, 0), (0, 1) and (59, 23) must be -1: the corners are cut off.
        return std::vector<PixelCheck>{{0, 10, color}, {10, 0, color}, {59, 10, color},
                                       {10, 23, color}, {1, 1, color},  {1, 22, color},
                                       {58, 1, color},  {58, 22, color}, {0, 0, -1},
                                       {1, 0, -1},      {0, 1, -1},      {59, 23, -1}};
    };
    auto with = [](std::vector<PixelCheck> a, const std::vector<PixelCheck>& more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // The pressed face is this shade, and row 3 reads it moved a further -3.
    const int shade = ShiftColor(b, -32, true);
    struct Case {
        const char* name;
        std::function<void(ButtonFacesTest&, lvButtons_H*)> setUp;
        std::vector<PixelCheck> pixels;
    };
    const Case cases[] = {
        {"normal", [](auto&, lvButtons_H*) {},
         with(rings({s(-10), s(10), s(-24), s(-32), s(-5), s(16), s(-36), s(-48)}), frame(outer))},
        {"hot", [](auto& t, lvButtons_H* button) { t.Hover(button); },
         with(rings({0x6BCBFF, 0x8CDBFF, 0x6BCBFF, 0x31B2FF, 0x31B2FF, 0xA6E9FF, 0x31B2FF, 0x0096E7}),
              frame(outer))},
        {"pressed", [](auto& t, lvButtons_H* button) { t.Press(button); },
         with(with(rings({s(-22), s(-24), b, s(10), s(-32), s(-32), s(5), s(16)}), frame(outer)),
              {{30, 3, ShiftColor(shade, -3, true)}})},
        {"focused", [](auto& t, lvButtons_H* button) { t.ShowAsDefault(button); },
         with(rings({0xF0D1B5, 0xF7D7BD, 0xF0D1B5, 0xE7AE8C, 0xE7AE8C, 0xFFDFBF, 0xE7AE8C, 0xEF826B}),
              frame(outer))},
        {"focused without the focus outline",
         [](auto& t, lvButtons_H* button) {
             // With the outline off, a default button shows the normal rings, and its frame is not
             // checked.
             button->SetShowFocusRect(false);
             t.ShowAsDefault(button);
         },
         rings({s(-10), s(10), s(-24), s(-32), s(-5), s(16), s(-36), s(-48)})},
        {"disabled", [](auto&, lvButtons_H* button) { button->setEnabled(false); },
         with(rings({s(-24), s(-24), s(-24), s(-24), s(-24), s(-24), s(-24), s(-24)}),
              frame(s(-84)))},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh style 2 button whose face derives to kFace.
        lvButtons_H* button = Make(2, 60, 24, {}, kStyle2Back);
        c.setUp(*this, button);
        ExpectPixels(Grab(button), c.pixels, c.name);
        delete button;
    }
}

TEST_F(ButtonFacesTest, OtherStylesPressed) {
    const int light = Rgb(231, 231, 231);
    // Style 6 draws two-pixel edges, light at the top-left and grey at the bottom-right, and swaps
    // them while pressed.
    lvButtons_H* soft = Make(6, 40, 20);
    ExpectPixels(Grab(soft), {{0, 5, light}, {1, 5, light}, {39, 5, kGrey}, {38, 5, kGrey}},
                 "style 6");
    Press(soft);
    ExpectPixels(Grab(soft), {{0, 5, kGrey}, {1, 5, kGrey}, {39, 5, light}, {38, 5, light}},
                 "style 6 pressed");

    // Style 7 pressed, no gradient: the shade colour and the pressed rings made from grey.
    lvButtons_H* dark = Make(7, 40, 20);
    Press(dark);
    // 112 is the shade DeriveFaceColors gives style 7 for a back of 200; pressed, the face fills
    // with it, and the rings are built from kGrey moved by -32 and -64.
    const int shade = Rgb(112, 112, 112);
    ExpectPixels(Grab(dark),
                 {{20, 10, shade}, {2, 5, ShiftColor(kGrey, -32)}, {1, 5, ShiftColor(kGrey, -64)},
                  {0, 5, kBlack}, {1, 1, kBlack}, {3, 3, ShiftColor(kGrey, -32)},
                  {2, 2, ShiftColor(kGrey, -64)}, {37, 10, kGrey}},
                 "style 7 pressed");
}

TEST_F(ButtonFacesTest, EllipseWithOutlineIsFramedUnderThePointer) {
    lvButtons_H* button = Make(0, 40, 20);
    // Shape 6 is an ellipse whose black outline appears only while the pointer is over it; (0, 0)
    // lies outside the ellipse in both states.
    button->SetButtonShape(6);
    ExpectPixels(Grab(button), {{0, 10, kFace}, {20, 10, kFace}, {0, 0, -1}}, "idle");
    Hover(button);
    ExpectPixels(Grab(button), {{0, 10, kBlack}, {20, 0, kBlack}, {20, 10, kFace}}, "hovered");
}

TEST_F(ButtonFacesTest, FocusOutlineByStyleAndState) {
    // None means focus changes nothing on the edge, Dotted means every other pixel is inverted,
    // and Solid means the whole edge is drawn in solidColor.
    enum class Look { None, Dotted, Solid };
    struct Case {
        const char* name;
        int style;
        int shape;
        bool checkBox;
        bool aroundCaption;
        Look look;
        int solidColor;
    };
    const Case cases[] = {
        {"style 0", 0, 0, false, false, Look::Dotted, 0},
        {"style 1", 1, 0, false, false, Look::Dotted, 0},
        {"style 2", 2, 0, false, false, Look::None, 0},
        {"style 3", 3, 0, false, true, Look::Solid, Rgb(153, 153, 204)},
        {"style 4", 4, 0, false, false, Look::Dotted, 0},
        {"style 5", 5, 0, false, false, Look::Dotted, 0},
        {"style 6", 6, 0, false, false, Look::Dotted, 0},
        {"style 7", 7, 0, false, true, Look::Dotted, 0},
        {"checked check box", 0, 0, true, false, Look::Solid, kBlack},
        {"ellipse", 0, 4, false, true, Look::Dotted, 0},
        {"ellipse, style 2", 2, 4, false, true, Look::None, 0},
    };
    for (const Case& c : cases) {
        // Both buttons are made the same way, so the unfocused one gives the reference pixels for
        // the focused one.
        auto make = [&] {
            lvButtons_H* button = Make(c.style, 60, 30, QStringLiteral("I"));
            button->SetButtonShape(c.shape);
            if (c.checkBox) {
                button->SetMode(1);
                button->SetValue(true);
            }
            return button;
        };
        lvButtons_H* plain = make();
        const QImage without = Grab(plain);
        lvButtons_H* focused = make();
        ShowAsDefault(focused);
        const QImage with = Grab(focused);
        // By default the outline is expected four pixels in from each edge of the 60 by 30 button.
        Box q{4, 4, 56, 26};
        if (c.aroundCaption) {
            const Box caption = focused->CaptionRectangle();
            // For cases with aroundCaption, the outline is expected two pixels outside the focused
            // button's caption box.
            q = Box{caption.left - 2, caption.top - 2, caption.right + 2, caption.bottom + 2};
        }
        // Along the top edge of the outline.
        for (int x = q.left + 1; x < q.right - 1; ++x) {
            const int before = Shown(without, x, q.top);
            const int after = Shown(with, x, q.top);
            switch (c.look) {
            case Look::None:
                EXPECT_EQ(after, before) << c.name << " x " << x;
                break;
            case Look::Dotted:
                // Worked dots: on the top edge y is 4, so x = 6 gives an even sum and an inverted
                // pixel, while x = 5 gives an odd sum and an unchanged one.
                EXPECT_EQ(after, (x + q.top) % 2 == 0 ? Xor(before) : before) << c.name << " x " << x;
                break;
            case Look::Solid:
                EXPECT_EQ(after, c.solidColor) << c.name << " x " << x;
                break;
            }
        }
        delete plain;
        delete focused;
    }
}

QImage MotifPicture() {
    // Magenta around, one pixel within 3 of it, a black block and a white one.
    QImage image(8, 8, QImage::Format_RGB32);
    // Magenta fills the picture around the blocks and is the colour that must not show.
    image.fill(qRgb(255, 0, 255));
    // Two away from magenta on each channel: the pixel must be left out like the key colour
    // itself.
    image.setPixel(1, 1, qRgb(253, 2, 253));
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    for (int y = 6; y < 8; ++y) {
        for (int x = 6; x < 8; ++x) {
            image.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    return image;
}

TEST_F(ButtonFacesTest, PicturesKeepTheirKeyColourOutAndGreyWhenDisabled) {
    lvButtons_H* button = Make(0, 40, 26);
    button->SetPicture(ButtonPicture::Bitmap(MotifPicture()));
    // The 8 by 8 picture is drawn into a 16 by 16 box starting at (4, 5).
    ASSERT_EQ(button->PictureRectangle(), (Box{4, 5, 20, 21}));  // drawn twice its size
    // Picture pixel (x, y) covers the widget's (4 + 2x, 5 + 2y) and the pixel beside it.
    const std::vector<PixelCheck> enabled = {
        {4, 5, kFace}, {6, 7, kFace}, {10, 12, kBlack}, {17, 18, kWhite}};
    ExpectPixels(Grab(button), enabled, "enabled");
    const QImage image = Grab(button);
    // A scan of the whole button: no pixel may be magenta or close to it.
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int color = Shown(image, x, y);
            EXPECT_FALSE(RedOf(color) >= 250 && GreenOf(color) <= 5 && BlueOf(color) >= 250)
                << x << "," << y;
        }
    }
    button->setEnabled(false);
    // Disabled, the black block turns kGrey and the white one disappears into the face.
    ExpectPixels(Grab(button), {{4, 5, kFace}, {10, 12, kGrey}, {17, 18, kFace}}, "disabled");

    // An icon keeps its own transparency and greys the same way.
    QImage icon(8, 8, QImage::Format_ARGB32);
    // The icon's transparency comes from its alpha channel, not from a key colour.
    icon.fill(Qt::transparent);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            icon.setPixel(x, y, qRgba(255, 0, 0, 255));
        }
    }
    lvButtons_H* iconic = Make(0, 40, 26);
    iconic->SetPicture(ButtonPicture::Icon(icon));
    ExpectPixels(Grab(iconic), {{4, 5, kFace}, {10, 12, Rgb(255, 0, 0)}}, "icon");
    iconic->setEnabled(false);
    // Disabled, the icon's red shows as Rgb(200, 128, 128).
    ExpectPixels(Grab(iconic), {{4, 5, kFace}, {10, 12, Rgb(200, 128, 128)}}, "icon disabled");
}

TEST_F(ButtonFacesTest, APictureShapedButtonIsCutToItsMotif) {
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    for (int y = 2; y < 8; ++y) {
        for (int x = 5; x < 15; ++x) {
            picture.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    lvButtons_H* button = Make(0, 40, 40);
    button->SetPicture(ButtonPicture::Bitmap(picture));
    // Shape 7 resizes the button to twice the picture's size, 40 by 20.
    button->SetButtonShape(7);
    EXPECT_EQ(button->size(), QSize(40, 20));  // fitted to the picture
    // Two regions are the same when their symmetric difference is empty.
    auto same = [](const QRegion& a, const QRegion& b) { return (a ^ b).isEmpty(); };
    // The red block, columns 5 to 14 and rows 2 to 7, doubles to 20 by 12 at (10, 4); the white
    // around it is cut away.
    EXPECT_TRUE(same(button->mask(), QRegion(10, 4, 20, 12)));
    ASSERT_TRUE(button->InnerRegion() && button->InnermostRegion());
    // The two inner regions are the mask shrunk by one and by two pixels on every side.
    EXPECT_TRUE(same(*button->InnerRegion(), QRegion(11, 5, 18, 10)));
    EXPECT_TRUE(same(*button->InnermostRegion(), QRegion(12, 6, 16, 8)));
    const QImage image = Grab(button);
    EXPECT_EQ(Shown(image, 9, 10), -1);
    EXPECT_EQ(Shown(image, 20, 10), Rgb(255, 0, 0));
}

TEST_F(ButtonFacesTest, OutlinesOfTheShapes) {
    struct Case {
        const char* name;
        int style, shape;
        std::vector<PixelCheck> pixels;  // -1: outside the outline
    };
    // -2 only marks a point that must be inside; those points are checked against -1, never
    // against a colour.
    const int in = -2;  // any colour, but inside
    const Case cases[] = {
        {"rounded rectangle", 2, 0, {{0, 0, -1}, {2, 0, in}, {59, 23, -1}, {57, 23, in}}},
        {"square rectangle", 0, 0, {{0, 0, in}, {59, 23, in}}},
        {"slanted left", 0, 1, {{0, 23, -1}, {23, 23, in}, {22, 23, -1}, {0, 0, in}}},
        {"slanted right", 0, 2, {{36, 0, -1}, {35, 0, in}, {59, 23, -1}, {58, 23, in}}},
        {"slanted both", 0, 3, {{0, 23, -1}, {36, 0, -1}, {30, 12, in}}},
        {"ellipse", 0, 4, {{0, 0, -1}, {59, 0, -1}, {0, 12, in}, {30, 0, in}}},
    };
    for (const Case& c : cases) {
        lvButtons_H* button = Make(c.style, 60, 24);
        button->SetButtonShape(c.shape);
        // None of these shapes is narrow enough to be widened, so the points are valid for a width
        // of 60.
        ASSERT_EQ(button->width(), 60) << c.name;
        const QImage image = Grab(button);
        for (const PixelCheck& p : c.pixels) {
            if (p.color == in) {
                EXPECT_NE(Shown(image, p.x, p.y), -1) << c.name << " " << p.x << "," << p.y;
            } else {
                EXPECT_EQ(Shown(image, p.x, p.y), -1) << c.name << " " << p.x << "," << p.y;
            }
        }
        delete button;
    }
    // Too narrow beside its slant: widened in steps of 5.
    lvButtons_H* narrow = Make(0, 22, 20);
    narrow->SetButtonShape(1);
    EXPECT_EQ(narrow->width(), 27);
    lvButtons_H* wideEnough = Make(0, 26, 20);
    wideEnough->SetButtonShape(1);
    EXPECT_EQ(wideEnough->width(), 26);
    // Style 3 rounds two corners only while enabled.
    lvButtons_H* etched = Make(3, 40, 20);
    // Style 3's mask leaves out the bottom-left corner pixel only while the button is enabled.
    EXPECT_FALSE(etched->mask().contains(QPoint(0, 19)));
    etched->setEnabled(false);
    EXPECT_TRUE(etched->mask().contains(QPoint(0, 19)));
}

TEST_F(ButtonFacesTest, AnEllipseWithoutOutlineShowsItsCaptionOnlyWhenChecked) {
    const int caption = Rgb(200, 0, 0);
    lvButtons_H* button = Make(0, 80, 40, QStringLiteral("H"));
    button->SetMode(1);
    // Shape 5 is an ellipse without an outline; the unchecked check box hides its caption
    // entirely.
    button->SetButtonShape(5);
    EXPECT_TRUE(BoundsOf(Grab(button), caption).isEmpty());
    button->SetValue(true);
    EXPECT_FALSE(BoundsOf(Grab(button), caption).isEmpty());
}

}  // namespace
}  // namespace velundra::ui
