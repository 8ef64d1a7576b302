/*
 * Converts and derives the button's colours, held as ints in the 0x00BBGGRR layout that Rgb,
 * RedOf, GreenOf and BlueOf pack and unpack. TranslateColor turns an OLE colour into RGB, going
 * through SystemColor for system colours. SystemColor asks the application palette first and then
 * a fixed table. ShiftColor and BlendColors make lighter, darker or graded tones, and
 * DeriveFaceColors combines translation and shifting into the face colours of a button style.
 */
#include "ui/controls/button_colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>

namespace velundra::ui {
namespace {

// Windows' default system colours, for the indexes the palette has no role for.
constexpr std::array<int, 31> kWindowsDefaults = {
    Rgb(200, 200, 200), Rgb(0, 0, 0),       Rgb(153, 180, 209), Rgb(191, 205, 219),
    Rgb(240, 240, 240), Rgb(255, 255, 255), Rgb(100, 100, 100), Rgb(0, 0, 0),
    Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(180, 180, 180), Rgb(244, 247, 252),
    Rgb(171, 171, 171), Rgb(51, 153, 255),  Rgb(255, 255, 255), Rgb(240, 240, 240),
    Rgb(160, 160, 160), Rgb(109, 109, 109), Rgb(0, 0, 0),       Rgb(67, 78, 84),
    Rgb(255, 255, 255), Rgb(105, 105, 105), Rgb(227, 227, 227), Rgb(0, 0, 0),
    Rgb(255, 255, 225), Rgb(0, 0, 0),       Rgb(0, 102, 204),   Rgb(185, 209, 234),
    Rgb(215, 228, 242), Rgb(51, 153, 255),  Rgb(240, 240, 240)};

// Ties a system colour index to the palette group and role that supplies it.
struct PaletteRole {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours a Linux desktop theme sets through the palette.
constexpr std::array<PaletteRole, 13> kPaletteRoles = {{
    {5, QPalette::Active, QPalette::Base},
    {8, QPalette::Active, QPalette::Text},
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},
    {16, QPalette::Active, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},
    {18, QPalette::Active, QPalette::ButtonText},
    {20, QPalette::Active, QPalette::Light},
    {21, QPalette::Active, QPalette::Shadow},
    {22, QPalette::Active, QPalette::Midlight},
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
}};

int Clamp255(int value) { return std::clamp(value, 0, 255); }

}  // namespace

QColor ToQColor(int rgb) { return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)); }

int FromQColor(const QColor& color) { return Rgb(color.red(), color.green(), color.blue()); }

// The alpha channel of the QRgb value is dropped.
int FromQRgb(unsigned int argb) { return Rgb(qRed(argb), qGreen(argb), qBlue(argb)); }

int SystemColor(int index) {
    // The palette is asked only when a GUI application object exists; otherwise, and for indexes
    // with no role, the table answers. So in an application index 15 comes from the Active Button
    // role, while index 0 always comes from the table as (200, 200, 200).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        for (const PaletteRole& entry : kPaletteRoles) {
            if (entry.index == index) {
                return FromQColor(QGuiApplication::palette().color(entry.group, entry.role));
            }
        }
    }
    // An index below zero or past the table's 31 entries gives black.
    if (index >= 0 && index < static_cast<int>(kWindowsDefaults.size())) {
        return kWindowsDefaults[static_cast<std::size_t>(index)];
    }
    return 0;
}

// Only the low byte selects the system colour, so kSystemButtonFace gives index 15.
int TranslateColor(OleColor color) { return color >= 0 ? color : SystemColor(color & 255); }

// Each pass shifts, clamps and optionally inverts; with avoidBlackWhite, a black or white result
// flips delta and tries again. White with delta 31 clamps to white, so delta becomes -31 and the
// result is (224, 224, 224). Black with delta 0 stays black, so delta becomes 64 and the result is
// (64, 64, 64).
int ShiftColor(int color, int& delta, bool proportionalBlue, bool avoidBlackWhite, bool invert) {
    for (;;) {
        int red = RedOf(color) + delta;
        int green = GreenOf(color) + delta;
        const int blue0 = BlueOf(color);
        // Integer division truncates toward zero, as the shift is defined.
        int blue = proportionalBlue ? blue0 + (delta * blue0) / 192 : blue0 + delta;
        red = Clamp255(red);
        green = Clamp255(green);
        blue = Clamp255(blue);
        // Inversion comes after clamping, so every channel stays within 0 to 255.
        if (invert) {
            red = 255 - red;
            green = 255 - green;
            blue = 255 - blue;
        }
        const int result = Rgb(red, green, blue);
        if (avoidBlackWhite && (result == kBlack || result == kWhite)) {
            delta = -delta;
            if (delta == 0) {
                delta = 64;
            }
            continue;
        }
        return result;
    }
}

// Takes delta by value, so the caller's delta is never changed.
int ShiftColor(int color, int delta, bool proportionalBlue) {
    return ShiftColor(color, delta, proportionalBlue, false, false);
}

std::vector<int> BlendColors(int n, int start, int end) {
    std::vector<int> list;
    if (n <= 0) {
        return list;
    }
    list.reserve(static_cast<std::size_t>(n));
    list.push_back(start);
    // A single band has no step; it keeps the start colour.
    if (n == 1) {
        return list;
    }
    // Steps are float and summed, and each colour is truncated when packed. Three bands from black
    // to pure red give red channels 0, 127 and 255.
    const float steps = static_cast<float>(n - 1);
    const float stepRed = static_cast<float>(RedOf(end) - RedOf(start)) / steps;
    const float stepGreen = static_cast<float>(GreenOf(end) - GreenOf(start)) / steps;
    const float stepBlue = static_cast<float>(BlueOf(end) - BlueOf(start)) / steps;
    float red = static_cast<float>(RedOf(start));
    float green = static_cast<float>(GreenOf(start));
    float blue = static_cast<float>(BlueOf(start));
    for (int i = 1; i < n; ++i) {
        // The clamp keeps float drift from stepping past 0 or 255.
        red = std::clamp(red + stepRed, 0.0F, 255.0F);
        green = std::clamp(green + stepGreen, 0.0F, 255.0F);
        blue = std::clamp(blue + stepBlue, 0.0F, 255.0F);
        list.push_back(Rgb(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue)));
    }
    return list;
}

FaceColors DeriveFaceColors(int buttonStyle, OleColor backColor, OleColor hoverBackColor) {
    FaceColors colors;
    colors.face = TranslateColor(backColor);
    colors.shade = colors.face;
    colors.hoverFace = TranslateColor(hoverBackColor);
    // Styles other than 7, 2 and 3 keep the translated face and get (223, 223, 223) as their
    // checked face.
    switch (buttonStyle) {
    case 7:
        // Style 7 lightens the face and hover face by 31 and darkens grey to (112, 112, 112) for
        // the shade. Its checked face is grey lifted to (144, 144, 138), with proportional blue.
        colors.face = ShiftColor(colors.face, 31);
        colors.shade = ShiftColor(kGrey, -16);
        colors.hoverFace = ShiftColor(colors.hoverFace, 31);
        colors.checkedFace = ShiftColor(kGrey, 16, true);
        break;
    case 2:
        colors.face = ShiftColor(colors.face, 48, true);
        // The shade is derived from the face already lightened on the line before, so these two
        // lines must stay in this order.
        colors.shade = ShiftColor(colors.face, -32, true);
        colors.hoverFace = ShiftColor(colors.hoverFace, 48, true);
        colors.checkedFace = ShiftColor(kWhite, -32, true);
        break;
    case 3:
        // Style 3 keeps the face and takes grey raised to (140, 140, 140) as the shade. Its
        // checked face is that shade plus 31, (171, 171, 171).
        colors.shade = ShiftColor(kGrey, 12);
        colors.checkedFace = ShiftColor(colors.shade, 31);
        break;
    default:
        colors.checkedFace = ShiftColor(kWhite, -32);
        break;
    }
    return colors;
}

}  // namespace velundra::ui
