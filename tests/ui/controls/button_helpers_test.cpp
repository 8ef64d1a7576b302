// The button's plain helpers: colour shifts and blends, the face colours of each style, the
// slant widths, the access key and the layout of caption and picture.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "support/qt_application.h"
#include "ui/controls/button_colors.h"
#include "ui/controls/button_geometry.h"

namespace velundra::ui {
namespace {

// deltaAfter is the delta as ShiftColor leaves it, since the delta is passed in and may be
// rewritten.
TEST(ButtonColorsTest, ShiftColorMovesClampsAndAvoidsBlackAndWhite) {
    struct Case {
        int color;
        int delta;
        bool proportionalBlue, avoidBlackWhite, invert;
        int expected;
        int deltaAfter;
    };
    const Case cases[] = {
        {Rgb(200, 200, 200), -24, true, false, false, Rgb(176, 176, 175), -24},
        {Rgb(0, 0, 100), -50, true, false, false, Rgb(0, 0, 74), -50},  // -26.04 truncates
        {Rgb(250, 5, 0), 10, false, false, false, Rgb(255, 15, 10), 10},
        {Rgb(12, 34, 56), 0, false, false, false, Rgb(12, 34, 56), 0},
        {Rgb(10, 20, 30), 0, false, false, true, Rgb(245, 235, 225), 0},
        {kBlack, 0, false, true, false, Rgb(64, 64, 64), 64},
        {kWhite, 10, false, true, false, Rgb(245, 245, 245), -10},
    };
    for (const Case& c : cases) {
        // Passed as a variable because ShiftColor can rewrite it: when it avoids black or white,
        // black with 0 becomes 64 and white with 10 becomes -10.
        int delta = c.delta;
        EXPECT_EQ(ShiftColor(c.color, delta, c.proportionalBlue, c.avoidBlackWhite, c.invert),
                  c.expected)
            << std::hex << c.color << " by " << std::dec << c.delta;
        // Checked after every call, including the cases where the delta stays as it was.
        EXPECT_EQ(delta, c.deltaAfter);
    }
}

TEST(ButtonColorsTest, BlendRunsInEqualStepsRoundedDown) {
    // Four equal steps of 63.75 from 255, each rounded down: 191.25 gives 191, 127.5 gives 127 and
    // 63.75 gives 63.
    EXPECT_EQ(BlendColors(5, 0x0000FF, 0xFF0000),
              (std::vector<int>{Rgb(255, 0, 0), Rgb(191, 0, 63), Rgb(127, 0, 127),
                                Rgb(63, 0, 191), Rgb(0, 0, 255)}));
    // With one step the blend is just the start colour; with zero it is empty.
    EXPECT_EQ(BlendColors(1, 0x123456, kWhite), std::vector<int>{0x123456});
    EXPECT_TRUE(BlendColors(0, 0x123456, kWhite).empty());
}

TEST(ButtonColorsTest, SystemColorsComeFromThePaletteOrWindowsDefaults) {
    // Reading the palette needs the application to exist.
    testing::TestApplication();
    // An ordinary colour passes through unchanged; only system indexes are translated.
    EXPECT_EQ(TranslateColor(0x123456), 0x123456);
    EXPECT_EQ(TranslateColor(kSystemButtonFace),
              FromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Button)));
    // A system index the palette does not supply falls back to a fixed colour, and an index beyond
    // the table gives 0.
    EXPECT_EQ(TranslateColor(static_cast<OleColor>(0x80000006U)), Rgb(100, 100, 100));
    EXPECT_EQ(TranslateColor(static_cast<OleColor>(0x800000FFU)), 0);
}

TEST(ButtonColorsTest, FaceColorsDependOnTheStyle) {
    const OleColor back = Rgb(200, 200, 200);
    const OleColor hover = Rgb(100, 150, 200);
    // Style 0 uses the back and hover colours unchanged and derives only the checked face, 223.
    const FaceColors plain = DeriveFaceColors(0, back, hover);
    EXPECT_EQ(plain.face, back);
    EXPECT_EQ(plain.hoverFace, hover);
    EXPECT_EQ(plain.checkedFace, Rgb(223, 223, 223));

    // Style 2 lifts both colours the same way: +48 on red and green and +50 on blue, so hover 100,
    // 150, 200 becomes 148, 198, 250.
    const FaceColors shaded = DeriveFaceColors(2, back, hover);
    EXPECT_EQ(shaded.face, Rgb(248, 248, 250));
    // The shade is derived from the lifted face, 248, not from the back.
    EXPECT_EQ(shaded.shade, Rgb(216, 216, 209));  // from the new face
    EXPECT_EQ(shaded.hoverFace, Rgb(148, 198, 250));

    const FaceColors etched = DeriveFaceColors(3, back, hover);
    EXPECT_EQ(etched.face, back);
    EXPECT_EQ(etched.shade, Rgb(140, 140, 140));
    // Style 3 keeps the back as its face; the checked face is derived from the new shade, 140, not
    // from the back.
    EXPECT_EQ(etched.checkedFace, Rgb(171, 171, 171));  // from the new shade

    const FaceColors lightened = DeriveFaceColors(7, back, hover);
    EXPECT_EQ(lightened.face, Rgb(231, 231, 231));
    EXPECT_EQ(lightened.shade, Rgb(112, 112, 112));
}

TEST(ButtonGeometryTest, SlantedButtonsWidenInStepsOfFive) {
    // A height of 20 gives a slant of 21.
    EXPECT_EQ(Slant(20), 21);
    struct Case {
        int width, slant, widened;
    };
    // The width grows in steps of 5 until it is at least slant + 5, which is 26: 22 becomes 27, 26
    // stays, and 10 passes 15, 20 and 25 to reach 30.
    for (const Case& c : {Case{22, 21, 27}, Case{26, 21, 26}, Case{10, 21, 30}}) {
        EXPECT_EQ(WidenForSlant(c.width, c.slant), c.widened) << c.width;
    }
}

TEST(ButtonGeometryTest, FitKeepsTheAspectRatioAndAnEmptyPictureFitsAsNothing) {
    // A 40 by 20 picture in an 88 by 28 box is limited by the height: the scale is 1.4, which
    // gives 56 by 28.
    const FittedSize wide = FitPictureSize(88, 28, 40, 20);
    EXPECT_EQ(wide.width, 56);
    EXPECT_EQ(wide.height, 28);
    // Pictures are scaled up as well: 10 by 20 in 100 by 100 takes a scale of 5.
    const FittedSize up = FitPictureSize(100, 100, 10, 20);
    EXPECT_EQ(up.width, 50);
    EXPECT_EQ(up.height, 100);
    // A picture without width or height used to divide by zero on its way to the layout.
    for (const auto& [w, h] : {std::pair{0, 20}, std::pair{20, 0}, std::pair{0, 0}}) {
        const FittedSize none = FitPictureSize(50, 50, w, h);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.height, 0);
    }
}

// Read left to right, as the caption is drawn and underlined: searched from the end, the
// "&&" pair of "A&&&B" would be taken as the last two ampersands and "&" as the key.
TEST(ButtonGeometryTest, AccessKeyIsTheLastSingleAmpersandsLetter) {
    struct Case {
        const char* caption;
        std::optional<QString> key;
    };
    const Case cases[] = {
        {"E&xit", QStringLiteral("x")},    {"A&&B", std::nullopt},
        {"Save&", QString()},              {"&One &Two", QStringLiteral("T")},
        {"A&&&B", QStringLiteral("B")},    {"Plain", std::nullopt},
    };
    // "Save&" gives an empty key, the ending ampersand having no letter after it, while captions
    // without a single ampersand give nullopt.
    for (const Case& c : cases) {
        EXPECT_EQ(AccessKeyOf(QString::fromLatin1(c.caption)), c.key) << c.caption;
    }
}

// Text measured as 7 pixels a character and 13 a line, so that positions can be worked out.
QPoint FakeMeasure(const QString& text, int /*width*/, int /*height*/) {
    // Ampersands are removed, as they are not drawn, and the text is split into lines at '\n'.
    const QStringList lines = QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n'));
    qsizetype longest = 0;
    for (const QString& line : lines) {
        longest = std::max(longest, line.size());
    }
    // "Go" measures 14 by 13.
    return {static_cast<int>(longest) * 7, static_cast<int>(lines.size()) * 13};
}

TEST(ButtonGeometryTest, CaptionAndPictureLayout) {
    struct Case {
        const char* name;
        CaptionLayoutInput in;
        Box caption;
        std::optional<Box> picture;
        bool rebuild;
    };
    // contentRight is the full width, so the caption can use the whole face unless a case narrows
    // it.
    auto input = [](int w, int h, const char* caption) {
        CaptionLayoutInput in;
        in.width = w;
        in.height = h;
        in.contentRight = w;
        in.caption = QString::fromLatin1(caption);
        return in;
    };
    std::vector<Case> cases;
    // Worked centring: (100 - 14) / 2 is 43 and (30 - 13) / 2 is 8.5, rounded down to 8, which
    // gives a right edge of 57 and a bottom of 21.
    cases.push_back({"centred", input(100, 30, "Go"), {43, 8, 57, 21}, std::nullopt, false});
    {
        CaptionLayoutInput in = input(100, 40, "One||Two");
        // "||" becomes a line break: two lines, 21 wide and 26 high, at (100 - 21) / 2 = 39 and
        // (40 - 26) / 2 = 7.
        cases.push_back({"two lines", in, {39, 7, 60, 33}, std::nullopt, false});
        in.captionStyle = 1;
        // Embossing grows the box by one pixel on every side.
        cases.push_back({"embossed is 2 larger", in, {38, 6, 61, 34}, std::nullopt, false});
    }
    {
        CaptionLayoutInput in = input(100, 30, "Open");
        in.naturalWidth = in.naturalHeight = 24;
        in.pictureSizeCode = 24;
        in.pictureAlign = 1;
        // Picture and caption centred as one group, picture first, 4 pixels apart.
        cases.push_back({"picture left of caption", in, {50, 8, 78, 21}, Box{22, 4, 46, 25}, false});
        in.caption.clear();
        in.pictureAlign = 3;
        // Without a caption, the picture ends 4 pixels from the right edge and the caption box
        // collapses to {4, 15, 0, 15}.
        cases.push_back({"picture right without caption", in, {4, 15, 0, 15}, Box{72, 4, 96, 25}, false});
        in.caption = QStringLiteral("Open");
        in.pictureSizeCode = 40;
        in.pictureAlign = 0;
        // Size code 40 stretches the picture to a 3-pixel margin and asks for the picture to be
        // rebuilt.
        cases.push_back({"stretched", in, {36, 8, 64, 21}, Box{3, 3, 97, 27}, true});
        in.buttonShape = 6;
        // On shape 6 the margin shrinks to 1.
        cases.push_back({"stretched on shape 6", in, {36, 8, 64, 21}, Box{1, 1, 99, 29}, true});
    }
    {
        CaptionLayoutInput in = input(100, 40, "");
        in.naturalWidth = 40;
        in.naturalHeight = 20;
        in.pictureSizeCode = 48;
        // Size code 48 fits 40 by 20 into the 88 by 28 left inside a 6-pixel margin, which gives
        // 56 by 28, centred at 22 to 78 and 6 to 34, as in the FitPictureSize case.
        cases.push_back({"fitted", in, {4, 20, 0, 20}, Box{22, 6, 78, 34}, true});
    }
    // A caption longer than the face is clipped to the 4-pixel margin.
    cases.push_back({"clipped to the face", input(40, 12, "A very long caption"), {4, 4, 36, 7},
                     std::nullopt, false});
    {
        CaptionLayoutInput in = input(60, 20, "Hi");
        in.buttonShape = 3;
        in.contentLeft = 21;
        in.contentRight = 60 - 21;
        in.captionAlign = 0;
        // Alignment 0 puts the caption at contentLeft, 21, and the 14-pixel-wide "Hi" ends at 35.
        cases.push_back({"slanted both sides", in, {21, 4, 35, 15}, std::nullopt, false});
    }
    for (const Case& c : cases) {
        const CaptionLayout layout = ComputeCaptionLayout(c.in, FakeMeasure, false);
        EXPECT_EQ(layout.caption, c.caption) << c.name;
        if (c.picture) {
            EXPECT_EQ(layout.picture, *c.picture) << c.name;
        }
        EXPECT_EQ(layout.rebuildPicture, c.rebuild) << c.name;
    }
}

}  // namespace
}  // namespace velundra::ui
